#pragma once
// Brings a tag's frames into the form of the version it is about to be written in, so
// that saving in another major version keeps what that version can hold: dates and
// involved people move to the kinds the version has, pictures get its image field, text
// gets an encoding it defines, chapters get its sub-frame headers.

#include <string>
#include <string_view>
#include <vector>

#include "id3types.h"

namespace tags {

class TID3v2Frames;

// Run once, at the start of writing the frames for version `v`. `majorRead` is the
// version the tag was read in; it stands for the layout of a frame that records none.
// A frame that `v` has no place for leaves the list, and its identifier as read is
// appended to `dropped` (each once). Empty frames are left for the writer to drop.
void ConvertFramesForVersion(TID3v2Frames& frames, TID3v2VersionToSave v, int majorRead,
                             std::vector<std::string>& dropped);

// A picture's image field as the other side of 2.2 has it: the 3-letter format of 2.2
// ("PNG") and the MIME type of the later versions ("image/png", without terminator).
std::string PictureFormatToMIMEType(std::string_view format);
std::string MIMETypeToPictureFormat(std::string_view mimeType);

}  // namespace tags
