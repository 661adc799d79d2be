// The scoped error handler: the engine's messages go where the innermost scope sends
// them, and each scope gives back exactly what was installed before it.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tagerror.h"

namespace {

using tags::ShowTagError;
using tags::TScopedTagErrorHandler;

// The handler outside every scope of a test: collects into `outer`.
class ScopedTagErrorHandlerTest : public ::testing::Test {
 protected:
  // Messages that reach the handler outside every inner scope land here, so an empty `outer`
  // proves an inner scope caught all of them.
  std::vector<std::string> outer;
  // Declared after `outer`, so it is built after the vector it appends to and destroyed before it,
  // since members are destroyed in reverse order.
  TScopedTagErrorHandler outerScope{outer};
};

TEST_F(ScopedTagErrorHandlerTest, CollectsTheTextsInOrder) {
  std::vector<std::string> texts;
  {
    const TScopedTagErrorHandler scope(texts);
    ShowTagError("first");
    tags::TComponent named;
    named.SetName("ID3v2Tag");
    // A component with a name puts that name and a colon before the text, as the second expected
    // entry shows; without one the text stands alone.
    ShowTagError("second", &named);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"first", "ID3v2Tag: second"}));
  EXPECT_TRUE(outer.empty());
}

TEST_F(ScopedTagErrorHandlerTest, NestedScopesRestoreInOrder) {
  std::vector<std::string> middle, inner;
  ShowTagError("to outer 1");
  {
    const TScopedTagErrorHandler middleScope(middle);
    ShowTagError("to middle 1");
    {
      const TScopedTagErrorHandler innerScope(inner);
      ShowTagError("to inner");
      {
        // The quiet handler drops "dropped" from every vector; "to inner again" then reaching
        // `inner` shows the handler just before the quiet one came back, not the outermost.
        const TScopedTagErrorHandler quiet(tags::QuietTagErrorHandler());
        ShowTagError("dropped");
      }
      ShowTagError("to inner again");
    }
    ShowTagError("to middle 2");
  }
  ShowTagError("to outer 2");
  EXPECT_EQ(outer, (std::vector<std::string>{"to outer 1", "to outer 2"}));
  EXPECT_EQ(middle, (std::vector<std::string>{"to middle 1", "to middle 2"}));
  EXPECT_EQ(inner, (std::vector<std::string>{"to inner", "to inner again"}));
}

TEST_F(ScopedTagErrorHandlerTest, AnExceptionLeavingTheScopeRestores) {
  std::vector<std::string> inner;
  // The throw unwinds the block and runs the scope's destructor, so "after the throw" reaches
  // `outer` instead of `inner`.
  EXPECT_THROW(
      {
        const TScopedTagErrorHandler scope(inner);
        ShowTagError("before the throw");
        throw tags::EReadError("gone");
      },
      tags::EReadError);
  ShowTagError("after the throw");
  EXPECT_EQ(inner, (std::vector<std::string>{"before the throw"}));
  EXPECT_EQ(outer, (std::vector<std::string>{"after the throw"}));
}

TEST_F(ScopedTagErrorHandlerTest, AnyHandlerGetsCaptionAndText) {
  std::string caption, text;
  {
    // Any callable taking a caption and a text can be installed; with a null component the caption
    // comes out as "Error".
    const TScopedTagErrorHandler scope([&](const std::string& c, const std::string& t) {
      caption = c;
      text = t;
    });
    // The arguments fill the printf-style fields: "TIT2" goes into %s and 3 into %d, giving "frame
    // TIT2 has 3 bytes".
    tags::ShowTagErrorFmt("frame %s has %d bytes", nullptr, "TIT2", 3);
  }
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(text, "frame TIT2 has 3 bytes");
  EXPECT_TRUE(outer.empty());
}

}  // namespace
