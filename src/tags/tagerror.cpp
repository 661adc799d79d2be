/*
 * Keeps one process-wide message handler in a function-local static that CurrentHandler returns,
 * so ShowTagError and every installer share the same slot. SetTagErrorHandler swaps that slot and
 * returns the old handler; TScopedTagErrorHandler stores it and puts it back in its destructor.
 * EFileError builds its what() sentence from the operation, the path and the strerror text of the
 * error code.
 */
#include "tagerror.h"

#include <cstring>

namespace tags {
namespace {

void DefaultHandler(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

TTagErrorHandler& CurrentHandler() {
  static TTagErrorHandler handler = DefaultHandler;
  return handler;
}

}  // namespace

TTagErrorHandler SetTagErrorHandler(TTagErrorHandler handler) {
  // The old handler is moved out before the new one goes in, so what is returned is exactly what
  // was installed, and an empty handler falls back to DefaultHandler so the slot never holds an
  // empty function.
  TTagErrorHandler previous = std::move(CurrentHandler());
  CurrentHandler() = handler ? std::move(handler) : TTagErrorHandler(DefaultHandler);
  return previous;
}

TTagErrorHandler QuietTagErrorHandler() {
  return [](const std::string&, const std::string&) {};
}

TTagErrorHandler CollectingTagErrorHandler(std::vector<std::string>& texts) {
  return [&texts](const std::string&, const std::string& text) { texts.push_back(text); };
}

TScopedTagErrorHandler::TScopedTagErrorHandler(TTagErrorHandler handler)
    : Previous_(SetTagErrorHandler(std::move(handler))) {}

TScopedTagErrorHandler::TScopedTagErrorHandler(std::vector<std::string>& texts)
    : TScopedTagErrorHandler(CollectingTagErrorHandler(texts)) {}

TScopedTagErrorHandler::~TScopedTagErrorHandler() { SetTagErrorHandler(std::move(Previous_)); }

void ShowTagError(const std::string& message, const TComponent* tag) {
  const std::string text =
      (tag != nullptr && !tag->Name().empty()) ? tag->Name() + ": " + message : message;
  CurrentHandler()("Error", text);
}

EFileError::EFileError(const std::string& operation, const std::string& path, int error)
    : ETagError("Cannot " + operation + " \"" + path + "\": " + std::strerror(error)),
      Path_(path),
      Error_(error) {}

}  // namespace tags
