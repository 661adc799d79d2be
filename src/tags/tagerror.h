#pragma once
// How the engine tells the user about a problem it can carry on from, and the
// exceptions that carry platform failures to the caller.

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tags {

// Base of the tag components: an optional owner-given name that prefixes its messages.
class TComponent {
 public:
  virtual ~TComponent() = default;
  const std::string& Name() const { return Name_; }
  void SetName(std::string name) { Name_ = std::move(name); }

 private:
  std::string Name_;
};

// Receives the caption ("Error") and the full text of every engine message. The default
// writes both to stderr; the desktop program shows a modal box; tests collect them.
using TTagErrorHandler = std::function<void(const std::string& caption, const std::string& text)>;

// Installs `handler` (an empty one restores the default) and returns the previous one.
TTagErrorHandler SetTagErrorHandler(TTagErrorHandler handler);

// A handler that drops every message.
TTagErrorHandler QuietTagErrorHandler();
// A handler that appends the text of every message to `texts`, which must outlive it.
TTagErrorHandler CollectingTagErrorHandler(std::vector<std::string>& texts);

// Installs a handler for as long as it lives and gives the previous one back when it
// goes, also when an exception leaves its scope, so a caller that routes the messages of
// one file somewhere never leaves its handler behind for the next caller. Scopes nest:
// each restores what the one outside it had installed.
class TScopedTagErrorHandler {
 public:
  explicit TScopedTagErrorHandler(TTagErrorHandler handler);
  // Collects the text of every message into `texts`.
  explicit TScopedTagErrorHandler(std::vector<std::string>& texts);
  ~TScopedTagErrorHandler();
  TScopedTagErrorHandler(const TScopedTagErrorHandler&) = delete;
  TScopedTagErrorHandler& operator=(const TScopedTagErrorHandler&) = delete;

 private:
  TTagErrorHandler Previous_;
};

// Text is "<component name>: <message>" when a named component is given.
void ShowTagError(const std::string& message, const TComponent* tag = nullptr);

template <class... Args>
void ShowTagErrorFmt(const char* format, const TComponent* tag, Args... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, args...);
  ShowTagError(buffer, tag);
}

// Platform failures. `what()` is a complete sentence naming the file and the reason.
class ETagError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A system call failed: opening, creating, reading, writing, renaming, deleting.
class EFileError : public ETagError {
 public:
  EFileError(const std::string& operation, const std::string& path, int error);
  const std::string& Path() const { return Path_; }
  int Error() const { return Error_; }

 private:
  std::string Path_;
  int Error_;
};

// The file holds less than its structure promises (a tag region past the end).
class EReadError : public ETagError {
 public:
  using ETagError::ETagError;
};

// A save that would lose bytes of the tag the reader could not parse; nothing was
// written. A repair (which drops them, naming them) is the way to write such a tag.
class EUnreadableTag : public ETagError {
 public:
  using ETagError::ETagError;
};

// Compressed frame data that zlib refuses.
class EDecompressionError : public ETagError {
 public:
  using ETagError::ETagError;
};

}  // namespace tags
