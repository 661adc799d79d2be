/*
 * Holds the table of the extended editor's forty fields and two lookups over it. The table is a
 * function-local static built on the first call and handed out by reference, so every caller sees
 * the same entries in TExtendedField order. FindExtendedField turns a command-line name into its
 * entry by a case-insensitive match on Property. ExtendedWebFrame maps a single URL field to its
 * web frame through a separate six-row table. Both lookups are linear walks, and nothing here
 * changes after it is built.
 */
#include "extendedfields.h"

#include <QString>

namespace app {

namespace {

// The single URL fields and the web frame each is.
struct TWebField {
  // The single URL field, the key the lookup compares against.
  TExtendedField Field;
  // The web frame that field is written to and read from.
  tags::TID3v2FrameID Kind;
};
// Only the six xkURL fields have a row. The list kinds (xfArtistURLs, xfCommercialURLs,
// xfUserURLs) are absent, so ExtendedWebFrame gives fiUnknown for them.
constexpr TWebField kWebFields[] = {
    {xfAudioFileURL, tags::fiWWWAudioFile},     {xfAudioSourceURL, tags::fiWWWAudioSource},
    {xfRadioStationURL, tags::fiWWWRadioStation}, {xfPublisherURL, tags::fiWWWPublisher},
    {xfPaymentURL, tags::fiWWWPayment},         {xfCopyrightURL, tags::fiWWWCopyright},
};

}  // namespace

// Callers index this array by size_t(field), as Info and FieldProperty in the write do, so row n
// must be the field whose enum value is n. A new field needs its row at its enum position and a
// raised kExtendedFieldCount. With too few rows the array still compiles, and its last entries are
// left zeroed.
const std::array<TExtendedFieldInfo, kExtendedFieldCount>& ExtendedFields() {
  // Field, page, box, control, name, kind, unticked rule, in ID3v1, ticked for several.
  static const std::array<TExtendedFieldInfo, kExtendedFieldCount> fields = {{
      {xfTrack, epStandard, "cbxTrack", "edTrack", "Track", xkNumberPair, urFrameAsIs, true, false},
      {xfDisk, epStandard, "cbxDisk", "edDisk", "Disk", xkNumberPair, urFrameAsIs, false, true},
      {xfTitle, epStandard, "cbxTitle", "edTitle", "Title", xkText, urFrameAsIs, true, false},
      {xfArtist, epStandard, "cbxArtist", "edArtist", "Artist", xkText, urFrameAsIs, true, true},
      {xfAlbum, epStandard, "cbxAlbum", "edAlbum", "Album", xkText, urFrameAsIs, true, true},
      {xfYear, epStandard, "cbxYear", "edYear", "Year", xkYear, urYearAsIs, true, true},
      {xfBPM, epStandard, "cbxBPM", "edBPM", "BPM", xkText, urFrameAsIs, false, true},
      {xfGenre, epStandard, "cbxGenre", "edGenre", "Genre", xkText, urFrameAsIs, true, true},
      {xfComment, epStandard, "cbxComment", "edComment", "Comment", xkComments, urItemsAsIs, true, true},
      {xfComposer, epExtended, "cbxComposer", "edComposer", "Composer", xkText, urFrameAsIs, false, true},
      {xfAlbumArtist, epExtended, "cbxAlbumArtist", "edAlbumArtist", "AlbumArtist", xkText, urFrameAsIs, false, true},
      {xfConductor, epExtended, "cbxConductor", "edConductor", "Conductor", xkText, urFrameAsIs, false, true},
      {xfRemixedBy, epExtended, "cbxRemixedBy", "edRemixedBy", "RemixArtist", xkText, urFrameAsIs, false, false},
      {xfLyricist, epExtended, "cbxLyricist", "edLyricist", "Lyricist", xkText, urFrameAsIs, false, false},
      {xfPublisher, epExtended, "cbxPublisher", "edPublisher", "Publisher", xkText, urFrameAsIs, false, true},
      {xfCopyright, epExtended, "cbxCopyright", "edCopyright", "Copyright", xkText, urFrameAsIs, false, true},
      {xfEncodedBy, epExtended, "cbxEncodedBy", "edEncodedBy", "EncodedBy", xkText, urFrameAsIs, false, true},
      {xfContentGroup, epExtended, "cbxContentGroup", "edContentGroup", "ContentGroup", xkText, urFrameAsIs, false,
       true},
      {xfSubtitle, epExtended, "cbxSubtitle", "edSubtitle", "Subtitle", xkText, urFrameAsIs, false, false},
      {xfTrackLength, epExtended, "cbxTrackLength", "edTrackLength", "LengthTrack", xkText, urFrameAsIs, false,
       false},
      {xfISRC, epExtended, "cbxISRC", "edISRC", "ISRC", xkText, urFrameAsIs, false, false},
      {xfInitialKey, epExtended, "cbxInitialKey", "edInitialKey", "InitialKey", xkInitialKey, urFrameAsIs, false,
       false},
      {xfLyrics, epLyrics, "cbxLyrics", "edLyrics", "Lyrics", xkLyrics, urItemsAsIs, false, false},
      {xfCover, epCoverArt, "cbxPicture", "edCoverDescription", "Picture", xkPictures, urItemsAsIs, false, true},
      {xfOriginalArtist, epOriginal, "cbxOriginalArtist", "edOriginalArtist", "OriginalArtist", xkText, urFrameAsIs,
       false, true},
      {xfOriginalAlbum, epOriginal, "cbxOriginalAlbum", "edOriginalAlbum", "OriginalAlbum", xkText, urFrameAsIs,
       false, true},
      {xfOriginalLyricist, epOriginal, "cbxOriginalLyricist", "edOriginalLyricist", "OriginalLyricist", xkText,
       urFrameAsIs, false, true},
      {xfOriginalFileName, epOriginal, "cbxOriginalFileName", "edOriginalFileName", "OriginalFileName", xkText,
       urFrameAsIs, false, false},
      {xfOriginalReleaseYear, epOriginal, "cbxOriginalReleaseYear", "edOriginalReleaseYear", "OriginalReleaseYear",
       xkText, urFrameAsIs, false, true},
      {xfOriginalReleaseTime, epOriginal, "cbxOriginalReleaseTime", "edOriginalReleaseTime", "OriginalReleaseTime",
       xkText, urFrameAsIs, false, true},
      {xfAudioFileURL, epUrlLinks, "cbxOfficialAudioFile", "edOfficialAudioFile", "AudioFileURL", xkURL, urFrameAsIs,
       false, true},
      {xfAudioSourceURL, epUrlLinks, "cbxOfficialAudioSource", "edOfficialAudioSource", "AudioSourceURL", xkURL,
       urFrameAsIs, false, true},
      {xfRadioStationURL, epUrlLinks, "cbxOfficialRadioStation", "edOfficialRadioStation", "RadioStationURL", xkURL,
       urFrameAsIs, false, true},
      {xfPublisherURL, epUrlLinks, "cbxOfficialPublisher", "edOfficialPublisher", "PublisherURL", xkURL, urFrameAsIs,
       false, true},
      {xfPaymentURL, epUrlLinks, "cbxPayment", "edPayment", "PaymentURL", xkURL, urFrameAsIs, false, true},
      {xfCopyrightURL, epUrlLinks, "cbxCopyrightInformation", "edCopyrightInformation", "CopyrightURL", xkURL,
       urFrameAsIs, false, true},
      {xfArtistURLs, epUrlLinks, "cbxOfficialArtist", "edOfficialArtist", "ArtistURL", xkURLList, urItemsAsIs, false,
       true},
      {xfCommercialURLs, epUrlLinks, "cbxCommercialInformation", "edCommercialInformation", "CommercialURL",
       xkURLList, urItemsAsIs, false, true},
      {xfUserURLs, epUserDefined, "cbxUserUrl", "edUserUrlDescription", "UserURL", xkUserURLs, urItemsAsIs, false,
       true},
      {xfUserTexts, epUserDefined, "cbxUserText", "edUserTextDescription", "UserText", xkUserTexts, urItemsAsIs,
       false, false},
  }};
  // The static lives for the whole run, so the reference and the Property pointers stay valid.
  return fields;
}

// The names a user may type are the Property texts, which can differ from the field's name. For
// example, "remixartist" finds xfRemixedBy, while "RemixedBy" finds nothing.
const TExtendedFieldInfo* FindExtendedField(std::string_view property) {
  // Data and size are both passed, so the view need not end in a null. An empty view matches no
  // row, because every Property is non-empty.
  const QString wanted = QString::fromUtf8(property.data(), qsizetype(property.size()));
  for (const TExtendedFieldInfo& info : ExtendedFields())
    if (wanted.compare(QLatin1StringView(info.Property), Qt::CaseInsensitive) == 0) return &info;
  // The name is unknown, and the caller must check for this before dereferencing.
  return nullptr;
}

// Used by the write and by FileText to reach the frame of an xkURL field through the tag's web
// frames.
tags::TID3v2FrameID ExtendedWebFrame(TExtendedField field) {
  // A linear walk over the six rows, and the first row with an equal field wins.
  for (const TWebField& web : kWebFields)
    if (web.Field == field) return web.Kind;
  // Any field without a row comes here, the URL list kinds included.
  return tags::fiUnknown;
}

}  // namespace app
