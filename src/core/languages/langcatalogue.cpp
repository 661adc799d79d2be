/*
 * Builds, on its first use, one list of every element the language files can translate, and
 * answers the element lookups from that list. The list joins the fixed table of the first keys,
 * messages made from the tag code's own texts (channel modes, emphases, picture types, frame
 * descriptions), the table of later keys and the file list's column captions. It is then sorted
 * stably by section and key, so the elements of one key sit next to each other in the order they
 * were added. Each lookup of elements reaches the list through Catalogue(), never through the raw
 * tables, so all of them see the same sorted order. Key lists take one entry per (section, key)
 * group with the English of its first element, message lookups search by key alone, and
 * LangCatalogueProblems reports what in the list breaks the rules the others lean on: a key reused
 * across sections, a control name where none belongs or none where one is needed, a message
 * outside the messages window, an empty English text.
 */
#include "langcatalogue.h"

#include <algorithm>
#include <iterator>

#include <QSet>

#include "filecolumns.h"
#include "folderscan.h"
#include "frametable.h"
#include "mpegaudio.h"
#include "pictures.h"
#include "tagcache.h"
#include "writeprotection.h"

namespace app {

namespace {

// One row per element: section, key, window, control, what is set, its index (column,
// item, cell column, group) and cell row, and the built-in English text. The main
// window's elements are those the window class "TMainForm" owns. The legal notice of
// the about box (50098) is our own wording.
// clang-format off
constexpr TLangEntry kFirstCatalogue[] = {
    // "Main window": 80 keys.
    {lsMainWindow, 10001, "TMainForm", "aOpenFolder", ltCaption, 0, 0, "Open Folder"},
    {lsMainWindow, 10002, "TMainForm", "aOpenFolder", ltHint, 0, 0, "Open folder of music files"},
    {lsMainWindow, 10003, "TMainForm", "aSelectAll", ltCaption, 0, 0, "Select All"},
    {lsMainWindow, 10004, "TMainForm", "aSelectAll", ltHint, 0, 0, "Select all files"},
    {lsMainWindow, 10005, "TMainForm", "aUnselectAll", ltCaption, 0, 0, "Unselect All"},
    {lsMainWindow, 10006, "TMainForm", "aUnselectAll", ltHint, 0, 0, "Unselect all files"},
    {lsMainWindow, 10007, "TMainForm", "aInvertSelection", ltCaption, 0, 0, "Invert Selection"},
    {lsMainWindow, 10008, "TMainForm", "aInvertSelection", ltHint, 0, 0, "Invert files selection"},
    {lsMainWindow, 10009, "TMainForm", "aRefreshFiles", ltCaption, 0, 0, "Refresh File List"},
    {lsMainWindow, 10010, "TMainForm", "aRefreshFiles", ltHint, 0, 0, "Refresh file list"},
    {lsMainWindow, 10011, "TMainForm", "aMoveFileUp", ltCaption, 0, 0, "Move File Up"},
    {lsMainWindow, 10012, "TMainForm", "aMoveFileUp", ltHint, 0, 0, "Move selected files up"},
    {lsMainWindow, 10013, "TMainForm", "aMoveFileDown", ltCaption, 0, 0, "Move File Down"},
    {lsMainWindow, 10014, "TMainForm", "aMoveFileDown", ltHint, 0, 0, "Move selected files down"},
    {lsMainWindow, 10015, "TMainForm", "aRenameFiles", ltCaption, 0, 0, "Rename Files"},
    {lsMainWindow, 10016, "TMainForm", "aRenameFiles", ltHint, 0, 0, "Rename selected files"},
    {lsMainWindow, 10017, "TMainForm", "aDeleteFiles", ltCaption, 0, 0, "Delete Files"},
    {lsMainWindow, 10018, "TMainForm", "aDeleteFiles", ltHint, 0, 0, "Delete selected files"},
    {lsMainWindow, 10019, "TMainForm", "aSaveTag", ltCaption, 0, 0, "Save Tags"},
    {lsMainWindow, 10020, "TMainForm", "aSaveTag", ltHint, 0, 0, "Save tags into the selected files"},
    {lsMainWindow, 10021, "TMainForm", "aRemoveTag", ltCaption, 0, 0, "Remove Tags"},
    {lsMainWindow, 10022, "TMainForm", "aRemoveTag", ltHint, 0, 0, "Remove tags from the selected files"},
    {lsMainWindow, 10023, "TMainForm", "aCutTag", ltCaption, 0, 0, "Cut Tag"},
    {lsMainWindow, 10024, "TMainForm", "aCutTag", ltHint, 0, 0, "Cut tag from the selected files"},
    {lsMainWindow, 10025, "TMainForm", "aCopyTag", ltCaption, 0, 0, "Copy Tag"},
    {lsMainWindow, 10026, "TMainForm", "aCopyTag", ltHint, 0, 0, "Copy tag into the clipboard"},
    {lsMainWindow, 10027, "TMainForm", "aPasteTag", ltCaption, 0, 0, "Paste Tag"},
    {lsMainWindow, 10028, "TMainForm", "aPasteTag", ltHint, 0, 0, "Paste tag from the clipboard into the selected files"},
    {lsMainWindow, 10029, "TMainForm", "aSynchronizeTags", ltCaption, 0, 0, "Synchronize Tags"},
    {lsMainWindow, 10030, "TMainForm", "aSynchronizeTags", ltHint, 0, 0, "Synchronize ID3 tags"},
    {lsMainWindow, 10031, "TMainForm", "aGetTags", ltCaption, 0, 0, "Get Tags"},
    {lsMainWindow, 10032, "TMainForm", "aGetTags", ltHint, 0, 0, "Get tags from the file names"},
    {lsMainWindow, 10033, "TMainForm", "aShowFolderTree", ltCaption, 0, 0, "Folder Tree"},
    {lsMainWindow, 10034, "TMainForm", "aShowFolderTree", ltHint, 0, 0, "Show/Hide folder tree"},
    {lsMainWindow, 10035, "TMainForm", "aSelectSkin", ltCaption, 0, 0, "Select Skin"},
    {lsMainWindow, 10036, "TMainForm", "aSelectSkin", ltHint, 0, 0, "Open skins dialog box"},
    {lsMainWindow, 10037, "TMainForm", "aPlay", ltCaption, 0, 0, "Play"},
    {lsMainWindow, 10038, "TMainForm", "aPlay", ltHint, 0, 0, "Play track"},
    {lsMainWindow, 10039, "TMainForm", "aPause", ltCaption, 0, 0, "Pause"},
    {lsMainWindow, 10040, "TMainForm", "aPause", ltHint, 0, 0, "Pause playback"},
    {lsMainWindow, 10041, "TMainForm", "aStopPlay", ltCaption, 0, 0, "Stop"},
    {lsMainWindow, 10042, "TMainForm", "aStopPlay", ltHint, 0, 0, "Stop playback"},
    {lsMainWindow, 10043, "TMainForm", "aPlayPrevious", ltCaption, 0, 0, "Previous"},
    {lsMainWindow, 10044, "TMainForm", "aPlayPrevious", ltHint, 0, 0, "Playback previous track"},
    {lsMainWindow, 10045, "TMainForm", "aPlayNext", ltCaption, 0, 0, "Next"},
    {lsMainWindow, 10046, "TMainForm", "aPlayNext", ltHint, 0, 0, "Playback next track"},
    {lsMainWindow, 10047, "TMainForm", "aSettings", ltCaption, 0, 0, "Settings"},
    {lsMainWindow, 10048, "TMainForm", "aSettings", ltHint, 0, 0, "Open settings dialog box"},
    {lsMainWindow, 10049, "TMainForm", "aSearchSubfolders", ltCaption, 0, 0, "Search Subfolders"},
    {lsMainWindow, 10050, "TMainForm", "aSearchSubfolders", ltHint, 0, 0, "Search files into subfolders"},
    {lsMainWindow, 10051, "TMainForm", "aCreatePlaylist", ltCaption, 0, 0, "Create Playlist"},
    {lsMainWindow, 10052, "TMainForm", "aCreatePlaylist", ltHint, 0, 0, "Create playlist from the file list"},
    {lsMainWindow, 10053, "TMainForm", "aNumberingTracks", ltCaption, 0, 0, "Numbering Tracks"},
    {lsMainWindow, 10054, "TMainForm", "aNumberingTracks", ltHint, 0, 0, "Auto numbering tracks"},
    {lsMainWindow, 10055, "TMainForm", "aContents", ltCaption, 0, 0, "Contents"},
    {lsMainWindow, 10056, "TMainForm", "aContents", ltHint, 0, 0, "Help contents"},
    {lsMainWindow, 10061, "TMainForm", "aWebsite", ltCaption, 0, 0, "Visit Website"},
    {lsMainWindow, 10062, "TMainForm", "aWebsite", ltHint, 0, 0, "Visit Sonivex website"},
    {lsMainWindow, 10063, "TMainForm", "aAbout", ltCaption, 0, 0, "About"},
    {lsMainWindow, 10064, "TMainForm", "aAbout", ltHint, 0, 0, "About Sonivex"},
    {lsMainWindow, 10065, "TMainForm", "aCopyFilesToFolder", ltCaption, 0, 0, "Copy Files to Folder"},
    {lsMainWindow, 10066, "TMainForm", "aMoveFilesToFolder", ltCaption, 0, 0, "Move Files to Folder"},
    {lsMainWindow, 10067, "TMainForm", "sbHistoryList", ltHint, 0, 0, "List of the recent folders"},
    {lsMainWindow, 10068, "TMainForm", "sbRefreshFolderTree", ltHint, 0, 0, "Refresh folder free"},
    {lsMainWindow, 10069, "TMainForm", "sbCloseExplorer", ltHint, 0, 0, "Close folder tree"},
    {lsMainWindow, 10070, "TMainForm", "aExit", ltCaption, 0, 0, "Exit"},
    {lsMainWindow, 10071, "TMainForm", "tbsFile", ltCaption, 0, 0, "File"},
    {lsMainWindow, 10072, "TMainForm", "tbsEditTags", ltCaption, 0, 0, "Edit Tags"},
    {lsMainWindow, 10073, "TMainForm", "tbsView", ltCaption, 0, 0, "View"},
    {lsMainWindow, 10074, "TMainForm", "tbsPlayer", ltCaption, 0, 0, "Player"},
    {lsMainWindow, 10075, "TMainForm", "tbsOptions", ltCaption, 0, 0, "Options"},
    {lsMainWindow, 10076, "TMainForm", "tbsHelp", ltCaption, 0, 0, "Help"},
    {lsMainWindow, 10077, "TMainForm", "aFacebook", ltCaption, 0, 0, "Find us on Facebook"},
    {lsMainWindow, 10079, "TMainForm", "aTwitter", ltCaption, 0, 0, "Follow us on Twitter"},
    {lsMainWindow, 10080, "TFramesStandardFrame", "lbCommentLanguage", ltCaption, 0, 0, "Language"},
    {lsMainWindow, 10080, "TFramesLyricsFrame", "lbLyricsLanguage", ltCaption, 0, 0, "Language"},
    {lsMainWindow, 10080, "TMainForm", "aLanguage", ltCaption, 0, 0, "Language"},
    {lsMainWindow, 10081, "TMainForm", "aLanguage", ltHint, 0, 0, "Change the language"},
    {lsMainWindow, 10082, "TMainForm", "tbsTools", ltCaption, 0, 0, "Tools"},
    {lsMainWindow, 10083, "TMainForm", "aExtendedTagsEdit", ltCaption, 0, 0, "Extended Tags Editor"},
    {lsMainWindow, 10084, "TMainForm", "aExtendedTagsEdit", ltHint, 0, 0, "Extended Tags Editor"},
    // "File list": 21 keys.
    {lsFileList, 20001, "TGetTagsForm", "lvFileList", ltColumn, 0, 0, "File name"},
    {lsFileList, 20003, "TGetTagsForm", "lvFileList", ltColumn, 1, 0, "Artist"},
    {lsFileList, 20004, "TGetTagsForm", "lvFileList", ltColumn, 2, 0, "Title"},
    {lsFileList, 20005, "TGetTagsForm", "lvFileList", ltColumn, 3, 0, "Album"},
    {lsFileList, 20006, "TGetTagsForm", "lvFileList", ltColumn, 4, 0, "Year"},
    {lsFileList, 20007, "TGetTagsForm", "lvFileList", ltColumn, 6, 0, "Track"},
    {lsFileList, 20008, "TGetTagsForm", "lvFileList", ltColumn, 5, 0, "Genre"},
    {lsFileList, 20009, "TGetTagsForm", "lvFileList", ltColumn, 7, 0, "Comment"},
    {lsFileList, 20014, "TGetTagsForm", "lvFileList", ltColumn, 9, 0, "Disk"},
    {lsFileList, 20015, "TGetTagsForm", "lvFileList", ltColumn, 8, 0, "Composer"},
    // "Tag editor": 90 keys.
    {lsTagEditor, 30001, "TMainForm", "tsGeneral", ltCaption, 0, 0, "General"},
    {lsTagEditor, 30002, "TMainForm", "tsExtended", ltCaption, 0, 0, "Extended"},
    {lsTagEditor, 30004, "TMainForm", "tsLyrics", ltCaption, 0, 0, "Lyrics"},
    {lsTagEditor, 30004, "TMainForm", "lbLyrics", ltCaption, 0, 0, "Lyrics"},
    {lsTagEditor, 30004, "TTabMenuFrame", "sbLyrics", ltCaption, 0, 0, "Lyrics"},
    {lsTagEditor, 30005, "TMainForm", "tsCoverArt", ltCaption, 0, 0, "Cover Art"},
    {lsTagEditor, 30005, "TFramesCoverFrame", "cbxPicture", ltCaption, 0, 0, "Cover art"},
    {lsTagEditor, 30005, "TTabMenuFrame", "sbCoverArt", ltCaption, 0, 0, "Cover art"},
    {lsTagEditor, 30006, "TMainForm", "tsFrames", ltCaption, 0, 0, "Frames"},
    {lsTagEditor, 30007, "TMainForm", "tsProperties", ltCaption, 0, 0, "Properties"},
    {lsTagEditor, 30008, "TFramesStandardFrame", "lbTrack", ltCaption, 0, 0, "Track Number"},
    {lsTagEditor, 30008, "TMainForm", "lbTrack", ltCaption, 0, 0, "Track Number"},
    {lsTagEditor, 30009, "TFramesStandardFrame", "lbDisk", ltCaption, 0, 0, "Disk Number"},
    {lsTagEditor, 30009, "TMainForm", "lbDisk", ltCaption, 0, 0, "Disk Number"},
    {lsTagEditor, 30010, "TFramesStandardFrame", "lbTitle", ltCaption, 0, 0, "Title"},
    {lsTagEditor, 30010, "TMainForm", "lbTitle", ltCaption, 0, 0, "Title"},
    {lsTagEditor, 30011, "TFramesStandardFrame", "lbArtist", ltCaption, 0, 0, "Artist"},
    {lsTagEditor, 30011, "TMainForm", "lbArtist", ltCaption, 0, 0, "Artist"},
    {lsTagEditor, 30012, "TFramesStandardFrame", "lbAlbum", ltCaption, 0, 0, "Album"},
    {lsTagEditor, 30012, "TMainForm", "lbAlbum", ltCaption, 0, 0, "Album"},
    {lsTagEditor, 30013, "TFramesStandardFrame", "lbYear", ltCaption, 0, 0, "Year"},
    {lsTagEditor, 30013, "TMainForm", "lbYear", ltCaption, 0, 0, "Year"},
    {lsTagEditor, 30014, "TFramesStandardFrame", "lbBPM", ltCaption, 0, 0, "BPM"},
    {lsTagEditor, 30014, "TMainForm", "lbBPM", ltCaption, 0, 0, "BPM"},
    {lsTagEditor, 30015, "TFramesStandardFrame", "lbGenre", ltCaption, 0, 0, "Genre"},
    {lsTagEditor, 30015, "TMainForm", "lbGenre", ltCaption, 0, 0, "Genre"},
    {lsTagEditor, 30016, "TFramesExtendedFrame", "lbAlbumArtist", ltCaption, 0, 0, "Album Artist"},
    {lsTagEditor, 30017, "TMainForm", "lbComment", ltCaption, 0, 0, "Comment"},
    {lsTagEditor, 30018, "TFramesExtendedFrame", "lbComposer", ltCaption, 0, 0, "Composer"},
    {lsTagEditor, 30018, "TMainForm", "lbComposer", ltCaption, 0, 0, "Composer"},
    {lsTagEditor, 30019, "TFramesExtendedFrame", "lbCopyright", ltCaption, 0, 0, "Copyright"},
    {lsTagEditor, 30019, "TMainForm", "lbCopyright", ltCaption, 0, 0, "Copyright"},
    {lsTagEditor, 30020, "TFramesExtendedFrame", "lbEncodedBy", ltCaption, 0, 0, "Encoded By"},
    {lsTagEditor, 30020, "TMainForm", "lbEncodedBy", ltCaption, 0, 0, "Encoded By"},
    {lsTagEditor, 30021, "TFramesExtendedFrame", "lbPublisher", ltCaption, 0, 0, "Publisher"},
    {lsTagEditor, 30021, "TMainForm", "lbPublisher", ltCaption, 0, 0, "Publisher"},
    {lsTagEditor, 30022, "TFramesExtendedFrame", "lbConductor", ltCaption, 0, 0, "Conductor"},
    {lsTagEditor, 30023, "TFramesExtendedFrame", "lbInitialKey", ltCaption, 0, 0, "Initial Key"},
    {lsTagEditor, 30024, "TFramesUrlLinkFrame", "lbOfficialAudioFile", ltCaption, 0, 0, "Audio File URL"},
    {lsTagEditor, 30025, "TFramesUrlLinkFrame", "lbOfficialArtist", ltCaption, 0, 0, "Artist URL"},
    {lsTagEditor, 30025, "TFramesUrlLinkFrame", "lvOfficialArtist", ltColumn, 0, 0, "Artist URL"},
    {lsTagEditor, 30026, "TFramesOriginalFrame", "lbOriginalArtist", ltCaption, 0, 0, "Original Artist"},
    {lsTagEditor, 30027, "TFramesOriginalFrame", "lbOriginalAlbum", ltCaption, 0, 0, "Original Album"},
    {lsTagEditor, 30028, "TFramesOriginalFrame", "lbOriginalLyricist", ltCaption, 0, 0, "Original Lyricist"},
    {lsTagEditor, 30029, "TFramesOriginalFrame", "lbOriginalReleaseYear", ltCaption, 0, 0, "Original Year"},
    {lsTagEditor, 30030, "TFramesOriginalFrame", "lbOriginalFileName", ltCaption, 0, 0, "Original File Name"},
    {lsTagEditor, 30031, "TFramesExtendedFrame", "lbRemixedBy", ltCaption, 0, 0, "Remixed By"},
    {lsTagEditor, 30031, "TMainForm", "lbRemixedBy", ltCaption, 0, 0, "Remixed By"},
    {lsTagEditor, 30032, "TFramesExtendedFrame", "lbContentGroup", ltCaption, 0, 0, "Content Group"},
    {lsTagEditor, 30033, "TFramesExtendedFrame", "lbSubtitle", ltCaption, 0, 0, "Subtitle"},
    {lsTagEditor, 30033, "TMainForm", "lbSubtitle", ltCaption, 0, 0, "Subtitle"},
    {lsTagEditor, 30034, "TFramesExtendedFrame", "lbTrackLength", ltCaption, 0, 0, "Track Length"},
    {lsTagEditor, 30034, "TMainForm", "lbTrackLength", ltCaption, 0, 0, "Track Length"},
    {lsTagEditor, 30035, "TFramesExtendedFrame", "lbISRC", ltCaption, 0, 0, "ISRC"},
    {lsTagEditor, 30035, "TMainForm", "lbISRC", ltCaption, 0, 0, "ISRC"},
    {lsTagEditor, 30036, "TFramesExtendedFrame", "lbLyricist", ltCaption, 0, 0, "Lyricist"},
    {lsTagEditor, 30036, "TMainForm", "lbLyricist", ltCaption, 0, 0, "Lyricist"},
    {lsTagEditor, 30037, "TFramesOriginalFrame", "lbOriginalReleaseTime", ltCaption, 0, 0, "Original Time"},
    {lsTagEditor, 30038, "TFramesUrlLinkFrame", "lbOfficialAudioSource", ltCaption, 0, 0, "Audio Source URL"},
    {lsTagEditor, 30039, "TMainForm", "lbCoverDescription", ltCaption, 0, 0, "Cover Description"},
    {lsTagEditor, 30040, "TMainForm", "lbCoverType", ltCaption, 0, 0, "Cover Type"},
    {lsTagEditor, 30041, "TMainForm", "gbCoverProperties", ltCaption, 0, 0, "Cover Information"},
    {lsTagEditor, 30042, "TMainForm", "lbType", ltCaption, 0, 0, "Image type"},
    {lsTagEditor, 30043, "TMainForm", "lbDimensions", ltCaption, 0, 0, "Dimensions"},
    {lsTagEditor, 30044, "TMainForm", "lbSize", ltCaption, 0, 0, "Image size"},
    {lsTagEditor, 30045, "TMainForm", "aEditComment", ltHint, 0, 0, "Edit existing or add a new comment"},
    {lsTagEditor, 30046, "TFramesUrlLinkFrame", "lbOfficialRadioStation", ltCaption, 0, 0, "Radio Station URL"},
    {lsTagEditor, 30047, "TFramesUrlLinkFrame", "lbOfficialPublisher", ltCaption, 0, 0, "Publisher URL"},
    {lsTagEditor, 30048, "TMainForm", "aEditLyrics", ltHint, 0, 0, "Edit existing or add a new lyrics"},
    {lsTagEditor, 30049, "TMainForm", "aEditCoverArt", ltHint, 0, 0, "Edit existing or add a new cover"},
    {lsTagEditor, 30050, "TMainForm", "aGetTrackLength", ltCaption, 0, 0, "Get track length"},
    {lsTagEditor, 30051, "TMainForm", "aGetTrackLength", ltHint, 0, 0, "Calculate track length from file"},
    {lsTagEditor, 30052, "TMainForm", "lvAllFrames", ltColumn, 1, 0, "Name"},
    {lsTagEditor, 30053, "TMainForm", "lvAllFrames", ltColumn, 2, 0, "Frame description"},
    {lsTagEditor, 30054, "TMainForm", "lvAllFrames", ltColumn, 3, 0, "Size"},
    {lsTagEditor, 30055, "TMainForm", "sgFileInformation", ltCell, 0, 0, "File size"},
    {lsTagEditor, 30056, "TMainForm", "sgFileInformation", ltCell, 0, 1, "Tag size"},
    {lsTagEditor, 30057, "TMainForm", "sgFileInformation", ltCell, 0, 2, "Header found at"},
    {lsTagEditor, 30058, "TMainForm", "sgFileInformation", ltCell, 0, 3, "MPEG type"},
    {lsTagEditor, 30059, "TMainForm", "sgFileInformation", ltCell, 0, 4, "Total frames"},
    {lsTagEditor, 30060, "TMainForm", "sgFileInformation", ltCell, 0, 5, "Bitrate"},
    {lsTagEditor, 30061, "TMainForm", "sgFileInformation", ltCell, 0, 6, "Sampling rate"},
    {lsTagEditor, 30062, "TMainForm", "sgFileInformation", ltCell, 0, 7, "Playtime"},
    {lsTagEditor, 30063, "TMainForm", "sgFileInformation", ltCell, 0, 8, "Duration (ms)"},
    {lsTagEditor, 30064, "TMainForm", "sgFileInformation", ltCell, 2, 0, "Frame size"},
    {lsTagEditor, 30065, "TMainForm", "sgFileInformation", ltCell, 2, 1, "Channel mode"},
    {lsTagEditor, 30066, "TMainForm", "sgFileInformation", ltCell, 2, 2, "Emphasis"},
    {lsTagEditor, 30067, "TMainForm", "sgFileInformation", ltCell, 2, 3, "CRC"},
    {lsTagEditor, 30068, "TMainForm", "sgFileInformation", ltCell, 2, 4, "Private"},
    {lsTagEditor, 30069, "TMainForm", "sgFileInformation", ltCell, 2, 5, "Copyrighted"},
    {lsTagEditor, 30070, "TMainForm", "sgFileInformation", ltCell, 2, 6, "Original"},
    {lsTagEditor, 30071, "TMainForm", "sgFileInformation", ltCell, 2, 7, "ID3v1"},
    {lsTagEditor, 30072, "TMainForm", "sgFileInformation", ltCell, 2, 8, "ID3v2"},
    {lsTagEditor, 30073, "messages", "", ltMessage, 0, 0, "bytes"},  // unit after a byte count above 1
    {lsTagEditor, 30074, "messages", "", ltMessage, 0, 0, "byte"},  // unit after a byte count of 1
    {lsTagEditor, 30075, "messages", "", ltMessage, 0, 0, "Kbps"},  // bitrate unit
    {lsTagEditor, 30076, "messages", "", ltMessage, 0, 0, "Hz"},  // sampling-rate unit
    {lsTagEditor, 30077, "messages", "", ltMessage, 0, 0, "Yes"},  // yes value
    {lsTagEditor, 30078, "messages", "", ltMessage, 0, 0, "No"},  // no value
    {lsTagEditor, 30079, "messages", "", ltMessage, 0, 0, "%f KB"},  // size in kilobytes (picture sizes)
    {lsTagEditor, 30080, "messages", "", ltMessage, 0, 0, "Frame %d of %d"},  // frame position
    {lsTagEditor, 30081, "messages", "", ltMessage, 0, 0, "Total files: %d"},  // status bar panel 0
    {lsTagEditor, 30082, "messages", "", ltMessage, 0, 0, "Selected files: %d"},  // status bar panel 1
    {lsTagEditor, 30083, "messages", "", ltMessage, 0, 0, "Total time: %s"},  // status bar panel 2
    {lsTagEditor, 30084, "messages", "", ltMessage, 0, 0, "Selected time: %s"},  // status bar panel 3
    {lsTagEditor, 30085, "messages", "", ltMessage, 0, 0, "%f MB"},  // status bar panels 4 and 5
    {lsTagEditor, 30086, "messages", "", ltMessage, 0, 0, "Select a folder"},  // status text of the folder browser
    {lsTagEditor, 30087, "TMainForm", "aDeleteFrames", ltCaption, 0, 0, "Delete Frames"},
    {lsTagEditor, 30088, "TFramesUrlLinkFrame", "lbPayment", ltCaption, 0, 0, "Payment URL"},
    {lsTagEditor, 30089, "TFramesUrlLinkFrame", "lbCopyrightInformation", ltCaption, 0, 0, "Copyright URL"},
    {lsTagEditor, 30090, "TFramesUrlLinkFrame", "lbCommercialInformation", ltCaption, 0, 0, "Commercial URL"},
    {lsTagEditor, 30090, "TFramesUrlLinkFrame", "lvCommercialInformation", ltColumn, 0, 0, "Commercial URL"},
    {lsTagEditor, 30091, "messages", "", ltMessage, 0, 0, "Browse for folder"},  // title of the folder browser
    // "Settings": 72 keys.
    {lsSettings, 40001, "TSettingsForm", "", ltWindowCaption, 0, 0, "Settings"},
    {lsSettings, 40002, "TSettingsForm", "tsGeneral", ltCaption, 0, 0, "General"},
    {lsSettings, 40003, "TSettingsForm", "gbFileOperations", ltCaption, 0, 0, "File operations"},
    {lsSettings, 40004, "TSettingsForm", "cbxDeleteToRecBin", ltCaption, 0, 0, "Delete files to the trash"},
    {lsSettings, 40005, "TSettingsForm", "cbxModifyFileTimestamp", ltCaption, 0, 0, "Do not modify file timestamp"},
    {lsSettings, 40006, "TSettingsForm", "cbxShowHiddenFiles", ltCaption, 0, 0, "Show hidden files"},
    {lsSettings, 40007, "TSettingsForm", "gbInterface", ltCaption, 0, 0, "Interface"},
    {lsSettings, 40008, "TSettingsForm", "cbxDisplayGridLines", ltCaption, 0, 0, "Display grid lines at file list"},
    {lsSettings, 40009, "TSettingsForm", "cbxUseSkins", ltCaption, 0, 0, "Use skins"},
    {lsSettings, 40010, "TSettingsForm", "cbxUseColorRows", ltCaption, 0, 0, "Use color rows at file list"},
    {lsSettings, 40011, "TSettingsForm", "sbOddRowColor", ltHint, 0, 0, "Odd row"},
    {lsSettings, 40012, "TSettingsForm", "sbEvenRowColor", ltHint, 0, 0, "Even row"},
    {lsSettings, 40013, "TSettingsForm", "gbStartFolder", ltCaption, 0, 0, "Default start folder"},
    {lsSettings, 40014, "TSettingsForm", "rbLastFolder", ltCaption, 0, 0, "Remember from previous session"},
    {lsSettings, 40015, "TSettingsForm", "rbSpecificFolder", ltCaption, 0, 0, "Specific folder:"},
    {lsSettings, 40016, "TSettingsForm", "tsTags", ltCaption, 0, 0, "Tags"},
    {lsSettings, 40017, "TSettingsForm", "rgReadTag", ltCaption, 0, 0, "Read"},
    {lsSettings, 40018, "TSettingsForm", "rgWriteTag", ltCaption, 0, 0, "Write"},
    {lsSettings, 40019, "TSettingsForm", "rgRemoveTag", ltCaption, 0, 0, "Remove"},
    {lsSettings, 40020, "TSettingsForm", "rgWriteVersion", ltCaption, 0, 0, "Write ID3v2 version"},
    {lsSettings, 40021, "TSettingsForm", "rgWriteVersion", ltItem, 0, 0, "Version 2.2"},
    {lsSettings, 40022, "TSettingsForm", "rgWriteVersion", ltItem, 1, 0, "Version 2.3"},
    {lsSettings, 40023, "TSettingsForm", "rgWriteVersion", ltItem, 2, 0, "Version 2.4"},
    {lsSettings, 40024, "TSettingsForm", "lbTextEncodingV3", ltCaption, 0, 0, "Default text encoding for v. 2.2 & 2.3"},
    {lsSettings, 40025, "TSettingsForm", "lbTextEncodingV4", ltCaption, 0, 0, "Default text encoding for v. 2.4"},
    {lsSettings, 40026, "TSettingsForm", "cbxUnsynchroniseID3", ltCaption, 0, 0, "Unsynchronise ID3 tags"},
    {lsSettings, 40027, "TSettingsForm", "cbxWriteLyrics3v2", ltCaption, 0, 0, "Write Lyrics3v2"},
    {lsSettings, 40028, "TSettingsForm", "tsAdvanced", ltCaption, 0, 0, "Advanced"},
    {lsSettings, 40029, "TSettingsForm", "gbConfirmations", ltCaption, 0, 0, "Confirmations"},
    {lsSettings, 40030, "TSettingsForm", "cbxConfirmSavingTags", ltCaption, 0, 0, "At saving tags"},
    {lsSettings, 40031, "TSettingsForm", "cbxConfirmRemovingTags", ltCaption, 0, 0, "At removing tags"},
    {lsSettings, 40032, "TSettingsForm", "cbxConfirmPastingTags", ltCaption, 0, 0, "At pasting tags"},
    {lsSettings, 40033, "TSettingsForm", "cbxConfirmCuttingTags", ltCaption, 0, 0, "At cutting tags"},
    {lsSettings, 40034, "TSettingsForm", "cbxConfirmRemovingFrames", ltCaption, 0, 0, "At removing frames"},
    {lsSettings, 40035, "TSettingsForm", "cbxConfirmCopyingFiles", ltCaption, 0, 0, "At copying files"},
    {lsSettings, 40036, "TSettingsForm", "cbxConfirmMovingFiles", ltCaption, 0, 0, "At moving files"},
    {lsSettings, 40037, "TSettingsForm", "cbxConfirmDeletingFiles", ltCaption, 0, 0, "At deleting files"},
    {lsSettings, 40038, "TSettingsForm", "cbFramesLanguage", ltLabel, 0, 0, "Default language for Comment and Lyrics"},
    {lsSettings, 40039, "TSettingsForm", "gbCaseLetters", ltCaption, 0, 0, "Upper case / lower case"},
    {lsSettings, 40040, "TSettingsForm", "edSymbolsMask", ltLabel, 0, 0, "Capitalize the next letter after the following symbols"},
    {lsSettings, 40041, "TSettingsForm", "btMaskDefault", ltCaption, 0, 0, "Set default"},
    {lsSettings, 40042, "TSettingsForm", "cbCaseLetters", ltLabel, 0, 0, "Auto change case letters of saving tags"},
    {lsSettings, 40043, "TRenameFilesForm", "cbCaseLetters", ltItem, 0, 0, "Unchanged"},
    {lsSettings, 40043, "TRenameFilesForm", "cbSpaces", ltItem, 0, 0, "Unchanged"},
    {lsSettings, 40043, "TSettingsForm", "cbCaseLetters", ltItem, 0, 0, "Unchanged"},
    {lsSettings, 40044, "TRenameFilesForm", "cbCaseLetters", ltItem, 1, 0, "all lowercase"},
    {lsSettings, 40044, "TSettingsForm", "cbCaseLetters", ltItem, 1, 0, "all lowercase"},
    {lsSettings, 40045, "TRenameFilesForm", "cbCaseLetters", ltItem, 2, 0, "ALL UPPERCASE"},
    {lsSettings, 40045, "TSettingsForm", "cbCaseLetters", ltItem, 2, 0, "ALL UPPERCASE"},
    {lsSettings, 40046, "TRenameFilesForm", "cbCaseLetters", ltItem, 3, 0, "First letter uppercase"},
    {lsSettings, 40046, "TSettingsForm", "cbCaseLetters", ltItem, 3, 0, "First letter uppercase"},
    {lsSettings, 40047, "TRenameFilesForm", "cbCaseLetters", ltItem, 4, 0, "First Letter Of Each Word Uppercase"},
    {lsSettings, 40047, "TSettingsForm", "cbCaseLetters", ltItem, 4, 0, "First Letter Of Each Word Uppercase"},
    {lsSettings, 40048, "TSettingsForm", "tsGenres", ltCaption, 0, 0, "Genres"},
    {lsSettings, 40049, "TSettingsForm", "gbUserDefinedGenres", ltCaption, 0, 0, "User defined genres"},
    {lsSettings, 40050, "TSettingsForm", "btAddGenre", ltHint, 0, 0, "Add a new genre to the genre list"},
    {lsSettings, 40051, "TSettingsForm", "btEditGenre", ltHint, 0, 0, "Edit selected genre"},
    {lsSettings, 40052, "TSettingsForm", "btDeleteGenre", ltHint, 0, 0, "Delete selected genres from the genre list"},
    {lsSettings, 40053, "TSettingsForm", "tsPlayer", ltCaption, 0, 0, "Player"},
    {lsSettings, 40054, "TSettingsForm", "gbVisualization", ltCaption, 0, 0, "Visualization"},
    {lsSettings, 40055, "TMainForm", "aShowVisualization", ltCaption, 0, 0, "Show visualization"},
    {lsSettings, 40055, "TSettingsForm", "cbxShowVisualization", ltCaption, 0, 0, "Show visualization"},
    {lsSettings, 40056, "TSettingsForm", "cbxShowPeaks", ltCaption, 0, 0, "Show peaks"},
    {lsSettings, 40057, "TSettingsForm", "sbPeaksColor", ltHint, 0, 0, "Peaks color"},
    {lsSettings, 40057, "TSettingsForm", "lbPeaksColor", ltCaption, 0, 0, "Peaks color"},
    {lsSettings, 40058, "TSettingsForm", "sbBandsColor", ltHint, 0, 0, "Bands color"},
    {lsSettings, 40058, "TSettingsForm", "lbBandsColor", ltCaption, 0, 0, "Bands color"},
    {lsSettings, 40059, "TSettingsForm", "sbBackgroundColor", ltHint, 0, 0, "Background color"},
    {lsSettings, 40059, "TSettingsForm", "lbBackgroundColor", ltCaption, 0, 0, "Background color"},
    {lsSettings, 40060, "TMainForm", "pmiDrawMode", ltCaption, 0, 0, "Draw mode"},
    {lsSettings, 40060, "TSettingsForm", "rgDrawMode", ltCaption, 0, 0, "Draw mode"},
    {lsSettings, 40061, "TMainForm", "pmiThinBands", ltCaption, 0, 0, "Thin bands"},
    {lsSettings, 40061, "TSettingsForm", "rgDrawMode", ltItem, 0, 0, "Thin bands"},
    {lsSettings, 40062, "TMainForm", "pmiThickBands", ltCaption, 0, 0, "Thick bands"},
    {lsSettings, 40062, "TSettingsForm", "rgDrawMode", ltItem, 1, 0, "Thick bands"},
    {lsSettings, 40063, "TMainForm", "pmiLines", ltCaption, 0, 0, "Lines"},
    {lsSettings, 40063, "TSettingsForm", "rgDrawMode", ltItem, 2, 0, "Lines"},
    {lsSettings, 40064, "TSettingsForm", "lbBandWidth", ltCaption, 0, 0, "Band width"},
    {lsSettings, 40065, "TSettingsForm", "edPeakFall", ltLabel, 0, 0, "Peak fall off"},
    {lsSettings, 40066, "TSettingsForm", "edBandFall", ltLabel, 0, 0, "Band fall off"},
    {lsSettings, 40067, "TSettingsForm", "tsLanguage", ltCaption, 0, 0, "Language"},
    {lsSettings, 40068, "TSettingsForm", "gbChangeLanguage", ltCaption, 0, 0, "Change the language"},
    {lsSettings, 40069, "TSettingsForm", "lvLanguages", ltColumn, 0, 0, "Language"},
    {lsSettings, 40070, "TSettingsForm", "lvLanguages", ltColumn, 1, 0, "Description"},
    {lsSettings, 40071, "TSettingsForm", "lvLanguages", ltColumn, 2, 0, "Version"},
    {lsSettings, 40072, "TSettingsForm", "lvLanguages", ltColumn, 3, 0, "Author"},
    {lsSettings, 40501, "TSettingsForm", "gbTagCache", ltCaption, 0, 0, "Tag cache"},
    {lsSettings, 40502, "TSettingsForm", "cbxUseTagCache", ltCaption, 0, 0, "Keep what was read of each file, so folders open faster"},
    {lsSettings, 40503, "TSettingsForm", "edTagCacheLimit", ltLabel, 0, 0, "Size limit (MB):"},
    {lsSettings, 40510, "TSettingsForm", "rgV1Text", ltCaption, 0, 0, "Text the ID3v1 code page cannot hold"},
    {lsSettings, 40511, "TSettingsForm", "rgV1Text", ltItem, 0, 0, "Write a close spelling the code page holds"},
    {lsSettings, 40512, "TSettingsForm", "rgV1Text", ltItem, 1, 0, "Refuse the save"},
    {lsSettings, 40513, "TSettingsForm", "rgV1Text", ltItem, 2, 0, "Leave the ID3v1 field as it was"},
    // "Dialog boxes": 97 keys.
    {lsDialogBoxes, 50001, "TAboutForm", "", ltWindowCaption, 0, 0, "About Sonivex"},
    {lsDialogBoxes, 50002, "TAboutForm", "lbVersion", ltCaption, 0, 0, "Version"},
    {lsDialogBoxes, 50005, "TEditCommentForm", "", ltWindowCaption, 0, 0, "Edit Comment"},
    {lsDialogBoxes, 50006, "TEditCommentForm", "lbCommentLanguage", ltCaption, 0, 0, "Comment Language"},
    {lsDialogBoxes, 50007, "TEditCommentForm", "lbCommentDescription", ltCaption, 0, 0, "Comment Description"},
    {lsDialogBoxes, 50007, "TFramesStandardFrame", "lbCommentDescription", ltCaption, 0, 0, "Comment Description"},
    {lsDialogBoxes, 50008, "TEditCommentForm", "lbComment", ltCaption, 0, 0, "Comment"},
    {lsDialogBoxes, 50008, "TEditCommentForm", "lvCommentsList", ltColumn, 2, 0, "Comment"},
    {lsDialogBoxes, 50008, "TFramesStandardFrame", "lbComment", ltCaption, 0, 0, "Comment"},
    {lsDialogBoxes, 50008, "TFramesStandardFrame", "lvCommentsList", ltColumn, 2, 0, "Comment"},
    {lsDialogBoxes, 50009, "TEditCommentForm", "btLoadComment", ltHint, 0, 0, "Load comment from a text file"},
    {lsDialogBoxes, 50009, "TFramesStandardFrame", "btLoadComment", ltHint, 0, 0, "Load comment from a text file"},
    {lsDialogBoxes, 50010, "TEditCommentForm", "btAddComment", ltHint, 0, 0, "Add a new comment to the list of the comments"},
    {lsDialogBoxes, 50010, "TFramesStandardFrame", "btAddComment", ltHint, 0, 0, "Add a new comment to the list of the comments"},
    {lsDialogBoxes, 50011, "TEditCommentForm", "btEditComment", ltHint, 0, 0, "Edit selected comment"},
    {lsDialogBoxes, 50011, "TFramesStandardFrame", "btEditComment", ltHint, 0, 0, "Edit selected comment"},
    {lsDialogBoxes, 50012, "TEditCommentForm", "btDeleteComment", ltHint, 0, 0, "Delete comment from the list of the comments"},
    {lsDialogBoxes, 50012, "TFramesStandardFrame", "btDeleteComment", ltHint, 0, 0, "Delete comment from the list of the comments"},
    {lsDialogBoxes, 50013, "TEditCommentForm", "lvCommentsList", ltColumn, 0, 0, "Language"},
    {lsDialogBoxes, 50013, "TFramesStandardFrame", "lvCommentsList", ltColumn, 0, 0, "Language"},
    {lsDialogBoxes, 50013, "TFramesLyricsFrame", "lvLyricsList", ltColumn, 0, 0, "Language"},
    {lsDialogBoxes, 50013, "TEditLyricsForm", "lvLyricsList", ltColumn, 0, 0, "Language"},
    {lsDialogBoxes, 50014, "TEditCommentForm", "lvCommentsList", ltColumn, 1, 0, "Description"},
    {lsDialogBoxes, 50014, "TEditCoverForm", "lvCoverList", ltColumn, 0, 0, "Description"},
    {lsDialogBoxes, 50014, "TFramesStandardFrame", "lvCommentsList", ltColumn, 1, 0, "Description"},
    {lsDialogBoxes, 50014, "TFramesLyricsFrame", "lvLyricsList", ltColumn, 1, 0, "Description"},
    {lsDialogBoxes, 50014, "TFramesCoverFrame", "lvCoverList", ltColumn, 0, 0, "Description"},
    {lsDialogBoxes, 50014, "TFramesUserDefinedFrame", "lvUserUrlList", ltColumn, 0, 0, "Description"},
    {lsDialogBoxes, 50014, "TFramesUserDefinedFrame", "lvUserTextList", ltColumn, 0, 0, "Description"},
    {lsDialogBoxes, 50014, "TEditLyricsForm", "lvLyricsList", ltColumn, 1, 0, "Description"},
    {lsDialogBoxes, 50015, "TEditLyricsForm", "", ltWindowCaption, 0, 0, "Edit Lyrics"},
    {lsDialogBoxes, 50016, "TEditLyricsForm", "lbLyricsLanguage", ltCaption, 0, 0, "Lyrics Language"},
    {lsDialogBoxes, 50017, "TFramesLyricsFrame", "lbLyricsDescription", ltCaption, 0, 0, "Lyrics Description"},
    {lsDialogBoxes, 50017, "TEditLyricsForm", "lbLyricsDescription", ltCaption, 0, 0, "Lyrics Description"},
    {lsDialogBoxes, 50018, "TFramesLyricsFrame", "lbLyrics", ltCaption, 0, 0, "Lyrics"},
    {lsDialogBoxes, 50018, "TFramesLyricsFrame", "lvLyricsList", ltColumn, 2, 0, "Lyrics"},
    {lsDialogBoxes, 50018, "TEditLyricsForm", "lbLyrics", ltCaption, 0, 0, "Lyrics"},
    {lsDialogBoxes, 50018, "TEditLyricsForm", "lvLyricsList", ltColumn, 2, 0, "Lyrics"},
    {lsDialogBoxes, 50019, "TFramesLyricsFrame", "btLoadLyrics", ltHint, 0, 0, "Load lyrics from a text file"},
    {lsDialogBoxes, 50019, "TEditLyricsForm", "btLoadLyrics", ltHint, 0, 0, "Load lyrics from a text file"},
    {lsDialogBoxes, 50020, "TFramesLyricsFrame", "btSaveLyrics", ltHint, 0, 0, "Save lyrics into a new file"},
    {lsDialogBoxes, 50020, "TEditLyricsForm", "btSaveLyrics", ltHint, 0, 0, "Save lyrics into a new file"},
    {lsDialogBoxes, 50021, "TFramesLyricsFrame", "btAddLyrics", ltHint, 0, 0, "Add a new lyrics to the list of the lyrics"},
    {lsDialogBoxes, 50021, "TEditLyricsForm", "btAddLyrics", ltHint, 0, 0, "Add a new lyrics to the list of the lyrics"},
    {lsDialogBoxes, 50022, "TFramesLyricsFrame", "btEditLyrics", ltHint, 0, 0, "Edit selected lyrics"},
    {lsDialogBoxes, 50022, "TEditLyricsForm", "btEditLyrics", ltHint, 0, 0, "Edit selected lyrics"},
    {lsDialogBoxes, 50023, "TFramesLyricsFrame", "btDeleteLyrics", ltHint, 0, 0, "Delete lyrics from the list of the lyrics"},
    {lsDialogBoxes, 50023, "TEditLyricsForm", "btDeleteLyrics", ltHint, 0, 0, "Delete lyrics from the list of the lyrics"},
    {lsDialogBoxes, 50024, "TEditCoverForm", "", ltWindowCaption, 0, 0, "Edit Cover"},
    {lsDialogBoxes, 50025, "TEditCoverForm", "lbCoverDescription", ltCaption, 0, 0, "Cover Description"},
    {lsDialogBoxes, 50025, "TFramesCoverFrame", "lbCoverDescription", ltCaption, 0, 0, "Cover Description"},
    {lsDialogBoxes, 50026, "TEditCoverForm", "lbCoverType", ltCaption, 0, 0, "Cover Type"},
    {lsDialogBoxes, 50026, "TEditCoverForm", "lvCoverList", ltColumn, 1, 0, "Cover Type"},
    {lsDialogBoxes, 50026, "TFramesCoverFrame", "lbCoverType", ltCaption, 0, 0, "Cover Type"},
    {lsDialogBoxes, 50026, "TFramesCoverFrame", "lvCoverList", ltColumn, 1, 0, "Cover Type"},
    {lsDialogBoxes, 50027, "TEditCoverForm", "gbCoverProperties", ltCaption, 0, 0, "Cover Properties"},
    {lsDialogBoxes, 50027, "TFramesCoverFrame", "gbCoverProperties", ltCaption, 0, 0, "Cover Properties"},
    {lsDialogBoxes, 50028, "TEditCoverForm", "btLoadCover", ltHint, 0, 0, "Load cover from a file"},
    {lsDialogBoxes, 50028, "TFramesCoverFrame", "btLoadCover", ltHint, 0, 0, "Load cover from a file"},
    {lsDialogBoxes, 50029, "TEditCoverForm", "btSaveCover", ltHint, 0, 0, "Save cover into a new file"},
    {lsDialogBoxes, 50029, "TFramesCoverFrame", "btSaveCover", ltHint, 0, 0, "Save cover into a new file"},
    {lsDialogBoxes, 50030, "TEditCoverForm", "btAddCover", ltHint, 0, 0, "Add a new cover to the list of the covers"},
    {lsDialogBoxes, 50030, "TFramesCoverFrame", "btAddCover", ltHint, 0, 0, "Add a new cover to the list of the covers"},
    {lsDialogBoxes, 50031, "TEditCoverForm", "btEditCover", ltHint, 0, 0, "Edit selected cover"},
    {lsDialogBoxes, 50031, "TFramesCoverFrame", "btEditCover", ltHint, 0, 0, "Edit selected cover"},
    {lsDialogBoxes, 50032, "TEditCoverForm", "btDeleteCover", ltHint, 0, 0, "Delete cover from the list of the covers"},
    {lsDialogBoxes, 50032, "TFramesCoverFrame", "btDeleteCover", ltHint, 0, 0, "Delete cover from the list of the covers"},
    {lsDialogBoxes, 50033, "TEditCoverForm", "lbType", ltCaption, 0, 0, "Image Type"},
    {lsDialogBoxes, 50033, "TEditCoverForm", "lvCoverList", ltColumn, 2, 0, "Image Type"},
    {lsDialogBoxes, 50033, "TFramesCoverFrame", "lbType", ltCaption, 0, 0, "Image Type"},
    {lsDialogBoxes, 50033, "TFramesCoverFrame", "lvCoverList", ltColumn, 2, 0, "Image Type"},
    {lsDialogBoxes, 50034, "TEditCoverForm", "lbDimensions", ltCaption, 0, 0, "Dimensions"},
    {lsDialogBoxes, 50034, "TFramesCoverFrame", "lbDimensions", ltCaption, 0, 0, "Dimensions"},
    {lsDialogBoxes, 50035, "TEditCoverForm", "lbSize", ltCaption, 0, 0, "File Size"},
    {lsDialogBoxes, 50035, "TEditCoverForm", "lvCoverList", ltColumn, 3, 0, "File Size"},
    {lsDialogBoxes, 50035, "TFramesCoverFrame", "lbSize", ltCaption, 0, 0, "File Size"},
    {lsDialogBoxes, 50035, "TFramesCoverFrame", "lvCoverList", ltColumn, 3, 0, "File Size"},
    {lsDialogBoxes, 50037, "TFramesUserDefinedFrame", "lbUserTextDescription", ltCaption, 0, 0, "Text Description"},
    {lsDialogBoxes, 50038, "TFramesUserDefinedFrame", "lbUserText", ltCaption, 0, 0, "User Defined Text"},
    {lsDialogBoxes, 50038, "TFramesUserDefinedFrame", "lvUserTextList", ltColumn, 1, 0, "User Defined Text"},
    {lsDialogBoxes, 50039, "TFramesUserDefinedFrame", "btAddText", ltHint, 0, 0, "Add a new text to the list of the user text"},
    {lsDialogBoxes, 50040, "TFramesUserDefinedFrame", "btEditText", ltHint, 0, 0, "Edit selected text"},
    {lsDialogBoxes, 50041, "TFramesUserDefinedFrame", "btDeleteText", ltHint, 0, 0, "Delete text from the list of the user text"},
    {lsDialogBoxes, 50043, "TFramesUserDefinedFrame", "lbUserUrlDescription", ltCaption, 0, 0, "URL Description"},
    {lsDialogBoxes, 50044, "TFramesUserDefinedFrame", "lbUserUrl", ltCaption, 0, 0, "User URL"},
    {lsDialogBoxes, 50044, "TFramesUserDefinedFrame", "lvUserUrlList", ltColumn, 1, 0, "User URL"},
    {lsDialogBoxes, 50045, "TFramesUrlLinkFrame", "btAddOfficialArtist", ltHint, 0, 0, "Add a new URL to the list of the URLs"},
    {lsDialogBoxes, 50045, "TFramesUrlLinkFrame", "btAddCommercialInformation", ltHint, 0, 0, "Add a new URL to the list of the URLs"},
    {lsDialogBoxes, 50045, "TFramesUserDefinedFrame", "btAddUrl", ltHint, 0, 0, "Add a new URL to the list of the user URLs"},
    {lsDialogBoxes, 50046, "TFramesUrlLinkFrame", "btEditOfficialArtist", ltHint, 0, 0, "Edit selected URL"},
    {lsDialogBoxes, 50046, "TFramesUrlLinkFrame", "btEditCommercialInformation", ltHint, 0, 0, "Edit selected URL"},
    {lsDialogBoxes, 50046, "TFramesUserDefinedFrame", "btEditUrl", ltHint, 0, 0, "Edit selected URL"},
    {lsDialogBoxes, 50047, "TFramesUrlLinkFrame", "btDeleteOfficialArtist", ltHint, 0, 0, "Delete URL from the list of the URLs"},
    {lsDialogBoxes, 50047, "TFramesUrlLinkFrame", "btDeleteCommercialInformation", ltHint, 0, 0, "Delete URL from the list of the URLs"},
    {lsDialogBoxes, 50047, "TFramesUserDefinedFrame", "btDeleteUrl", ltHint, 0, 0, "Delete URL from the list of the user URLs"},
    {lsDialogBoxes, 50051, "TGetTagsForm", "", ltWindowCaption, 0, 0, "Get tags from file names"},
    {lsDialogBoxes, 50052, "TGetTagsForm", "cbFileNameMask", ltLabel, 0, 0, "File name mask"},
    {lsDialogBoxes, 50053, "TGetTagsForm", "btSaveMask", ltHint, 0, 0, "Save current mask"},
    {lsDialogBoxes, 50053, "TRenameFilesForm", "btSaveMask", ltHint, 0, 0, "Save current mask"},
    {lsDialogBoxes, 50054, "TGetTagsForm", "btDeleteMask", ltHint, 0, 0, "Delete current mask"},
    {lsDialogBoxes, 50054, "TRenameFilesForm", "btDeleteMask", ltHint, 0, 0, "Delete current mask"},
    {lsDialogBoxes, 50055, "TNumberingTracksForm", "", ltWindowCaption, 0, 0, "Auto numbering tracks"},
    {lsDialogBoxes, 50056, "TNumberingTracksForm", "lbBeginTrackNumber", ltCaption, 0, 0, "Begin at track number"},
    {lsDialogBoxes, 50057, "TNumberingTracksForm", "cbxTotalCountTracks", ltCaption, 0, 0, "Add total count of tracks"},
    {lsDialogBoxes, 50058, "TNumberingTracksForm", "cbxLeadingZero", ltCaption, 0, 0, "Add leading zero for track number"},
    {lsDialogBoxes, 50059, "TPasteTagForm", "", ltWindowCaption, 0, 0, "Pasting tag to files"},
    {lsDialogBoxes, 50060, "TReadTagForm", "", ltWindowCaption, 0, 0, "Reading tags from the files"},
    {lsDialogBoxes, 50061, "TRemoveTagForm", "", ltWindowCaption, 0, 0, "Removing tags from files"},
    {lsDialogBoxes, 50062, "TSaveTagForm", "", ltWindowCaption, 0, 0, "Write tags to files"},
    {lsDialogBoxes, 50063, "TPlaylistForm", "", ltWindowCaption, 0, 0, "Create playlist"},
    {lsDialogBoxes, 50064, "TPlaylistForm", "cbxExtendedM3U", ltCaption, 0, 0, "Add extended M3U directives"},
    {lsDialogBoxes, 50065, "TPlaylistForm", "cbxRelativePathname", ltCaption, 0, 0, "Use relative pathname"},
    {lsDialogBoxes, 50066, "TPlaylistForm", "edPlaylistName", ltLabel, 0, 0, "Playlist name"},
    {lsDialogBoxes, 50067, "TPlaylistForm", "lbVariableHint", ltCaption, 0, 0, "Possible file name variables: %1 - artist; %2 - album; %3 - year."},
    {lsDialogBoxes, 50068, "TRecentFoldersForm", "", ltWindowCaption, 0, 0, "Recent folders"},
    {lsDialogBoxes, 50069, "TRecentFoldersForm", "gbManageRecentFolders", ltCaption, 0, 0, "Manage recent folders"},
    {lsDialogBoxes, 50070, "TRecentFoldersForm", "lbNumberFolders", ltCaption, 0, 0, "Number of folders:"},
    {lsDialogBoxes, 50075, "TRenameFilesForm", "", ltWindowCaption, 0, 0, "Rename files"},
    {lsDialogBoxes, 50076, "TRenameFilesForm", "cbRenameMask", ltLabel, 0, 0, "Mask for rename"},
    {lsDialogBoxes, 50077, "TRenameFilesForm", "cbCaseLetters", ltLabel, 0, 0, "Change case letters of files"},
    {lsDialogBoxes, 50078, "TRenameFilesForm", "cbSpaces", ltLabel, 0, 0, "Spaces and underscores"},
    {lsDialogBoxes, 50079, "TRenameFilesForm", "cbSpaces", ltItem, 1, 0, "Replace spaces by underscores"},
    {lsDialogBoxes, 50080, "TRenameFilesForm", "cbSpaces", ltItem, 2, 0, "Replace underscores by spaces"},
    {lsDialogBoxes, 50081, "TRenameFilesForm", "cbSpaces", ltItem, 3, 0, "Delete spaces"},
    {lsDialogBoxes, 50082, "TRenameFilesForm", "cbSpaces", ltItem, 4, 0, "Delete underscores"},
    {lsDialogBoxes, 50083, "TRenameFilesForm", "edEnumStart", ltLabel, 0, 0, "Start at:"},
    {lsDialogBoxes, 50084, "TRenameFilesForm", "cbDigits", ltLabel, 0, 0, "Digits:"},
    {lsDialogBoxes, 50085, "TRenameFilesForm", "lvFileList", ltColumn, 0, 0, "Before rename"},
    {lsDialogBoxes, 50086, "TRenameFilesForm", "lvFileList", ltColumn, 1, 0, "After rename"},
    {lsDialogBoxes, 50087, "TSelectSkinForm", "", ltWindowCaption, 0, 0, "Select skin"},
    {lsDialogBoxes, 50088, "TSelectSkinForm", "lbDirectorySkins", ltCaption, 0, 0, "Directory with skins:"},
    {lsDialogBoxes, 50089, "TSelectSkinForm", "pSkinPreview", ltCaption, 0, 0, "Skin preview"},
    {lsDialogBoxes, 50089, "TSkinPreviewForm", "", ltWindowCaption, 0, 0, "Skin preview"},
    {lsDialogBoxes, 50090, "TSkinPreviewForm", "edSample", ltCaption, 0, 0, "Sample text"},
    {lsDialogBoxes, 50091, "TSkinPreviewForm", "gbSample", ltCaption, 0, 0, "Group Box"},
    {lsDialogBoxes, 50092, "TSkinPreviewForm", "cbxSample", ltCaption, 0, 0, "Check Box"},
    {lsDialogBoxes, 50093, "TSkinPreviewForm", "rbSample", ltCaption, 0, 0, "Radio Button"},
    {lsDialogBoxes, 50094, "TSynchronizeTagsForm", "", ltWindowCaption, 0, 0, "Synchronization ID3 tags"},
    {lsDialogBoxes, 50095, "TSynchronizeTagsForm", "rbCopyV1ToV2", ltCaption, 0, 0, "Copy metadata from ID3v1 to ID3v2"},
    {lsDialogBoxes, 50096, "TSynchronizeTagsForm", "rbCopyV2ToV1", ltCaption, 0, 0, "Copy metadata from ID3v2 to ID3v1"},
    {lsDialogBoxes, 50097, "TSynchronizeTagsForm", "cbxOverwriteTags", ltCaption, 0, 0, "Overwrite existing tags"},
    {lsDialogBoxes, 50098, "TAboutForm", "lbCopyright", ltCaption, 0, 0, "Sonivex is free software, released under the MIT License. It is provided as is, without warranty of any kind, express or implied, to the extent permitted by law."},
    {lsDialogBoxes, 50099, "TEditCommentForm", "btSaveComment", ltHint, 0, 0, "Save comment into a new file"},
    {lsDialogBoxes, 50099, "TFramesStandardFrame", "btSaveComment", ltHint, 0, 0, "Save comment into a new file"},
    {lsDialogBoxes, 50100, "TExtendedTagEditorForm", "", ltWindowCaption, 0, 0, "Extended Tags Editor"},
    {lsDialogBoxes, 50101, "TExtendedTagEditorForm", "fbTabMenu", ltGroupTitle, 0, 0, "Frames"},
    {lsDialogBoxes, 50102, "TTabMenuFrame", "sbStandard", ltCaption, 0, 0, "Standard"},
    {lsDialogBoxes, 50103, "TTabMenuFrame", "sbExtended", ltCaption, 0, 0, "Extended"},
    {lsDialogBoxes, 50104, "TTabMenuFrame", "sbOriginal", ltCaption, 0, 0, "Original"},
    {lsDialogBoxes, 50105, "TTabMenuFrame", "sbUrlLinks", ltCaption, 0, 0, "URL links"},
    {lsDialogBoxes, 50106, "TTabMenuFrame", "sbUserDefined", ltCaption, 0, 0, "User defined"},
    {lsDialogBoxes, 50107, "TPlaylistForm", "cbxSelectedFiles", ltCaption, 0, 0, "Only selected files"},
    // "Buttons": 23 keys.
    {lsButtons, 80001, "TMainForm", "aEditComment", ltCaption, 0, 0, "Edit"},
    {lsButtons, 80001, "TMainForm", "aEditLyrics", ltCaption, 0, 0, "Edit"},
    {lsButtons, 80001, "TMainForm", "aEditCoverArt", ltCaption, 0, 0, "Edit"},
    {lsButtons, 80001, "TSettingsForm", "btEditGenre", ltCaption, 0, 0, "Edit"},
    {lsButtons, 80002, "TSettingsForm", "btAddGenre", ltCaption, 0, 0, "Add"},
    {lsButtons, 80003, "TRecentFoldersForm", "btDelete", ltCaption, 0, 0, "Delete"},
    {lsButtons, 80003, "TSettingsForm", "btDeleteGenre", ltCaption, 0, 0, "Delete"},
    {lsButtons, 80004, "TAboutForm", "btOK", ltCaption, 0, 0, "OK"},
    {lsButtons, 80004, "TEditCommentForm", "btOK", ltCaption, 0, 0, "OK"},
    {lsButtons, 80004, "TEditCoverForm", "btOK", ltCaption, 0, 0, "OK"},
    {lsButtons, 80004, "TEditLyricsForm", "btOK", ltCaption, 0, 0, "OK"},
    {lsButtons, 80004, "TNumberingTracksForm", "btOK", ltCaption, 0, 0, "OK"},
    {lsButtons, 80004, "TRecentFoldersForm", "btOK", ltCaption, 0, 0, "OK"},
    {lsButtons, 80004, "TSelectSkinForm", "btOK", ltCaption, 0, 0, "OK"},
    {lsButtons, 80004, "TSkinPreviewForm", "btOK", ltCaption, 0, 0, "OK"},
    {lsButtons, 80004, "TSettingsForm", "btOK", ltCaption, 0, 0, "OK"},
    {lsButtons, 80005, "TEditCommentForm", "btCancel", ltCaption, 0, 0, "Cancel"},
    {lsButtons, 80005, "TEditCoverForm", "btCancel", ltCaption, 0, 0, "Cancel"},
    {lsButtons, 80005, "TExtendedTagEditorForm", "btCancel", ltCaption, 0, 0, "Cancel"},
    {lsButtons, 80005, "TEditLyricsForm", "btCancel", ltCaption, 0, 0, "Cancel"},
    {lsButtons, 80005, "TNumberingTracksForm", "btCancel", ltCaption, 0, 0, "Cancel"},
    {lsButtons, 80005, "TPasteTagForm", "btCancel", ltCaption, 0, 0, "Cancel"},
    {lsButtons, 80005, "TPlaylistForm", "btCancel", ltCaption, 0, 0, "Cancel"},
    {lsButtons, 80005, "TReadTagForm", "btCancel", ltCaption, 0, 0, "Cancel"},
    {lsButtons, 80005, "TRecentFoldersForm", "btCancel", ltCaption, 0, 0, "Cancel"},
    {lsButtons, 80005, "TRemoveTagForm", "btCancel", ltCaption, 0, 0, "Cancel"},
    {lsButtons, 80005, "TSaveTagForm", "btCancel", ltCaption, 0, 0, "Cancel"},
    {lsButtons, 80005, "TSelectSkinForm", "btCancel", ltCaption, 0, 0, "Cancel"},
    {lsButtons, 80005, "TSkinPreviewForm", "btCancel", ltCaption, 0, 0, "Cancel"},
    {lsButtons, 80005, "TSettingsForm", "btCancel", ltCaption, 0, 0, "Cancel"},
    {lsButtons, 80005, "TSynchronizeTagsForm", "btCancel", ltCaption, 0, 0, "Cancel"},
    {lsButtons, 80006, "TGetTagsForm", "btHelp", ltCaption, 0, 0, "Help"},
    {lsButtons, 80006, "TPlaylistForm", "btHelp", ltCaption, 0, 0, "Help"},
    {lsButtons, 80006, "TRenameFilesForm", "btHelp", ltCaption, 0, 0, "Help"},
    {lsButtons, 80006, "TSettingsForm", "btHelp", ltCaption, 0, 0, "Help"},
    {lsButtons, 80007, "TRecentFoldersForm", "btClear", ltCaption, 0, 0, "Clear"},
    {lsButtons, 80012, "TGetTagsForm", "btArtist", ltCaption, 0, 0, "Artist (%1)"},
    {lsButtons, 80012, "TRenameFilesForm", "btArtist", ltCaption, 0, 0, "Artist (%1)"},
    {lsButtons, 80013, "TGetTagsForm", "btTitle", ltCaption, 0, 0, "Title (%2)"},
    {lsButtons, 80013, "TRenameFilesForm", "btTitle", ltCaption, 0, 0, "Title (%2)"},
    {lsButtons, 80014, "TGetTagsForm", "btAlbum", ltCaption, 0, 0, "Album (%3)"},
    {lsButtons, 80014, "TRenameFilesForm", "btAlbum", ltCaption, 0, 0, "Album (%3)"},
    {lsButtons, 80015, "TGetTagsForm", "btYear", ltCaption, 0, 0, "Year (%4)"},
    {lsButtons, 80015, "TRenameFilesForm", "btYear", ltCaption, 0, 0, "Year (%4)"},
    {lsButtons, 80016, "TGetTagsForm", "btGenre", ltCaption, 0, 0, "Genre (%5)"},
    {lsButtons, 80016, "TRenameFilesForm", "btGenre", ltCaption, 0, 0, "Genre (%5)"},
    {lsButtons, 80017, "TGetTagsForm", "btTrack", ltCaption, 0, 0, "Track (%6)"},
    {lsButtons, 80017, "TRenameFilesForm", "btTrack", ltCaption, 0, 0, "Track (%6)"},
    {lsButtons, 80018, "TGetTagsForm", "btComment", ltCaption, 0, 0, "Comment (%7)"},
    {lsButtons, 80018, "TRenameFilesForm", "btComment", ltCaption, 0, 0, "Comment (%7)"},
    {lsButtons, 80019, "TGetTagsForm", "btComposer", ltCaption, 0, 0, "Composer (%8)"},
    {lsButtons, 80019, "TRenameFilesForm", "btComposer", ltCaption, 0, 0, "Composer (%8)"},
    {lsButtons, 80020, "TGetTagsForm", "btDisk", ltCaption, 0, 0, "Disk (%9)"},
    {lsButtons, 80020, "TRenameFilesForm", "btDisk", ltCaption, 0, 0, "Disk (%9)"},
    {lsButtons, 80021, "TRenameFilesForm", "btEnumerate", ltCaption, 0, 0, "Enumerate (%0)"},
    {lsButtons, 80022, "TExtendedTagEditorForm", "btSave", ltCaption, 0, 0, "Save"},
    {lsButtons, 80022, "TGetTagsForm", "btSave", ltCaption, 0, 0, "Save"},
    {lsButtons, 80023, "TGetTagsForm", "btClose", ltCaption, 0, 0, "Close"},
    {lsButtons, 80023, "TRenameFilesForm", "btClose", ltCaption, 0, 0, "Close"},
    {lsButtons, 80024, "TPlaylistForm", "btCreate", ltCaption, 0, 0, "Create"},
    {lsButtons, 80025, "TRenameFilesForm", "btRename", ltCaption, 0, 0, "Rename"},
    {lsButtons, 80026, "TRenameFilesForm", "btUndo", ltCaption, 0, 0, "Undo"},
    {lsButtons, 80027, "TSynchronizeTagsForm", "btSynchronize", ltCaption, 0, 0, "Synchronize"},
    // "Messages": 36 keys.
    {lsMessages, 90002, "messages", "", ltMessage, 0, 0, "Are you sure you want to clear the recent folders list?"},
    {lsMessages, 90003, "messages", "", ltMessage, 0, 0, "Confirm"},
    {lsMessages, 90004, "messages", "", ltMessage, 0, 0, "Do you really want to copy the %d file(s) to the folder %s?"},
    {lsMessages, 90005, "messages", "", ltMessage, 0, 0, "Do you really want to cut the tag of the selected file and copy the tag into the clipboard?"},
    {lsMessages, 90006, "messages", "", ltMessage, 0, 0, "Do you really want to delete the %d file(s)?"},
    {lsMessages, 90007, "messages", "", ltMessage, 0, 0, "Do you really want to move the %d file(s) to the folder %s?"},
    {lsMessages, 90008, "messages", "", ltMessage, 0, 0, "Do you really want to paste the content of the clipboard as the new tag of the %d selected file(s)?"},
    {lsMessages, 90009, "messages", "", ltMessage, 0, 0, "Are you sure you want to remove the %d frame(s)?"},
    {lsMessages, 90010, "messages", "", ltMessage, 0, 0, "Do you really want to remove the tags from the %d selected file(s)?"},
    {lsMessages, 90011, "messages", "", ltMessage, 0, 0, "Do you really want to save the tags in the %d selected file(s)?"},
    {lsMessages, 90012, "messages", "", ltMessage, 0, 0, "%d of %d files renamed."},
    {lsMessages, 90013, "messages", "", ltMessage, 0, 0, "Information"},
    {lsMessages, 90014, "messages", "", ltMessage, 0, 0, "No files selected!"},
    {lsMessages, 90015, "messages", "", ltMessage, 0, 0, "File %s already exists. Do you really want to replace it?"},
    {lsMessages, 90016, "messages", "", ltMessage, 0, 0, "Pasting metadata to file %d of %d"},
    {lsMessages, 90017, "messages", "", ltMessage, 0, 0, "Cover"},
    {lsMessages, 90018, "messages", "", ltMessage, 0, 0, "Playlist"},
    {lsMessages, 90019, "messages", "", ltMessage, 0, 0, "Reading metadata of file %d of %d"},
    {lsMessages, 90021, "messages", "", ltMessage, 0, 0, "Removing metadata from file %d of %d"},
    {lsMessages, 90024, "messages", "", ltMessage, 0, 0, "Warning"},
    {lsMessages, 90025, "messages", "", ltMessage, 0, 0, "You have not entered a value for the comment field."},
    {lsMessages, 90026, "messages", "", ltMessage, 0, 0, "You have not entered a value for the genre field."},
    {lsMessages, 90027, "messages", "", ltMessage, 0, 0, "You have not entered a value for the lyrics field."},
    {lsMessages, 90028, "messages", "", ltMessage, 0, 0, "You have not loaded a picture for the cover."},
    {lsMessages, 90029, "messages", "", ltMessage, 0, 0, "You have not entered a value for the text field."},
    {lsMessages, 90030, "messages", "", ltMessage, 0, 0, "You have not entered a value for the URL field."},
    {lsMessages, 90031, "messages", "", ltMessage, 0, 0, "Writing metadata to file %d of %d"},
    {lsMessages, 90035, "messages", "", ltMessage, 0, 0, "Error initialization audio."},
    {lsMessages, 90036, "messages", "", ltMessage, 0, 0, "Error loading file."},
    {lsMessages, 90037, "messages", "", ltMessage, 0, 0, "Error playing file."},
    {lsMessages, 90038, "messages", "", ltMessage, 0, 0, "A wrong version of bass.dll was loaded."},
    {lsMessages, 90039, "messages", "", ltMessage, 0, 0, "Can not delete file:%s%s"},
    {lsMessages, 90040, "messages", "", ltMessage, 0, 0, "The file(s) can not be renamed:%s%s"},
    {lsMessages, 90041, "messages", "", ltMessage, 0, 0, "You have not entered a value for the official artist webpage field."},
    {lsMessages, 90042, "messages", "", ltMessage, 0, 0, "You have not entered a value for the commercial information webpage field."},
    {lsMessages, 90043, "messages", "", ltMessage, 0, 0, "Can not load bass.dll"},
};
// clang-format on

// Texts the first language files had no key for: the stream's channel modes and
// emphases, the picture types, the frame kinds' descriptions and the program's newer messages. Their keys
// start at 500 within their section's thousand, so a file written before them stays
// valid: it lacks them, and English shows until a translator adds them.
constexpr TLangEntry kLaterMessages[] = {
    {lsMainWindow, 10501, "TMainForm", "aRepairTag", ltCaption, 0, 0, "Repair Tag"},
    {lsMainWindow, 10502, "TMainForm", "aRepairTag", ltHint, 0, 0,
     "Write the ID3v2 tags of the selected files anew from what could be read"},
    // The in-place rename of one file's name (F2).
    {lsMainWindow, 10630, "TMainForm", "aRenameFile", ltCaption, 0, 0, "Rename File"},
    {lsMainWindow, 10631, "TMainForm", "aRenameFile", ltHint, 0, 0, "Rename file"},
    // The history of changes: the window that lists it and Undo Last Change.
    {lsMainWindow, 10640, "TMainForm", "aHistory", ltCaption, 0, 0, "History…"},
    {lsMainWindow, 10641, "TMainForm", "aHistory", ltHint, 0, 0, "Show the changes made to files and undo them"},
    {lsMainWindow, 10642, "TMainForm", "aUndoLastRun", ltCaption, 0, 0, "Undo Last Change"},
    {lsMainWindow, 10643, "TMainForm", "aUndoLastRun", ltHint, 0, 0, "Put back the tags the last change replaced"},
    {lsSettings, 40520, "TSettingsForm", "gbWriteHistory", ltCaption, 0, 0, "History of changes"},
    {lsSettings, 40521, "TSettingsForm", "cbxUseWriteHistory", ltCaption, 0, 0,
     "Keep a history of changes, so they can be undone later"},
    {lsSettings, 40522, "TSettingsForm", "edWriteHistoryLimit", ltLabel, 0, 0, "Size limit (MB):"},
    {lsDialogBoxes, 50110, "THistoryForm", "", ltWindowCaption, 0, 0, "History of changes"},
    {lsDialogBoxes, 50111, "THistoryForm", "lvHistoryRuns", ltLabel, 0, 0, "C&hanges:"},
    {lsDialogBoxes, 50112, "THistoryForm", "lvHistoryRuns", ltColumn, 0, 0, "Time"},
    {lsDialogBoxes, 50113, "THistoryForm", "lvHistoryRuns", ltColumn, 1, 0, "Action"},
    {lsDialogBoxes, 50114, "THistoryForm", "lvHistoryRuns", ltColumn, 2, 0, "Files"},
    {lsDialogBoxes, 50115, "THistoryForm", "lvHistoryRuns", ltColumn, 3, 0, "Summary"},
    {lsDialogBoxes, 50116, "THistoryForm", "lvHistoryFiles", ltLabel, 0, 0, "&Files of the selected change:"},
    {lsDialogBoxes, 50117, "THistoryForm", "lvHistoryFiles", ltColumn, 0, 0, "File"},
    {lsDialogBoxes, 50118, "THistoryForm", "lvHistoryFiles", ltColumn, 1, 0, "State"},
    {lsDialogBoxes, 50119, "THistoryForm", "lvHistoryFiles", ltColumn, 2, 0, "Title"},
    {lsDialogBoxes, 50120, "THistoryForm", "lvHistoryFiles", ltColumn, 3, 0, "Artist"},
    {lsDialogBoxes, 50121, "THistoryForm", "lvHistoryFiles", ltColumn, 4, 0, "Album"},
    {lsDialogBoxes, 50122, "THistoryForm", "lvHistoryFiles", ltColumn, 5, 0, "Year"},
    {lsDialogBoxes, 50123, "THistoryForm", "lvHistoryFiles", ltColumn, 6, 0, "Track"},
    {lsDialogBoxes, 50124, "THistoryForm", "lvHistoryFiles", ltColumn, 7, 0, "Genre"},
    {lsDialogBoxes, 50125, "THistoryForm", "lvHistoryFiles", ltColumn, 8, 0, "Comment"},
    {lsDialogBoxes, 50126, "THistoryForm", "btnUndoRun", ltCaption, 0, 0, "Undo &Run"},
    {lsDialogBoxes, 50127, "THistoryForm", "btnUndoFiles", ltCaption, 0, 0, "Undo &Selected Files"},
    {lsDialogBoxes, 50128, "THistoryForm", "lbHistoryLegend", ltCaption, 0, 0,
     "A field the change wrote shows \"before → after\"; an undo puts back what was before."},
    {lsButtons, 80023, "THistoryForm", "btClose", ltCaption, 0, 0, "Close"},
    {lsMessages, kMessageHistoryFiles, "messages", "", ltMessage, 0, 0, "%d file|%d files"},
    {lsMessages, kMessageHistoryUndoneCount, "messages", "", ltMessage, 0, 0, "%d undone|%d undone"},
    {lsMessages, kMessageHistoryAllUndone, "messages", "", ltMessage, 0, 0, "all undone"},
    {lsMessages, kMessageHistoryUndoOf, "messages", "", ltMessage, 0, 0, "undo of run %d"},
    {lsMessages, kMessageHistoryAsWritten, "messages", "", ltMessage, 0, 0, "As the change left it"},
    {lsMessages, kMessageHistoryUndone, "messages", "", ltMessage, 0, 0, "Undone"},
    {lsMessages, kMessageHistoryChanged, "messages", "", ltMessage, 0, 0, "Changed since; an undo leaves it as it is"},
    {lsMessages, kMessageHistoryGone, "messages", "", ltMessage, 0, 0, "The file no longer exists"},
    {lsMessages, kMessageHistoryUnreadable, "messages", "", ltMessage, 0, 0, "The file cannot be read"},
    {lsMessages, kMessageHistoryUnfinished, "messages", "", ltMessage, 0, 0,
     "The run was cut off before it saw this write end; an undo puts the file back if it changed"},
    {lsMessages, kMessageUndoLastRunAsk, "messages", "", ltMessage, 0, 0,
     "Undo \"%s\" of %s, %d file? Its tags are put back as they were before.|"
     "Undo \"%s\" of %s, %d files? Their tags are put back as they were before."},
    {lsMessages, kMessageNothingToUndo, "messages", "", ltMessage, 0, 0,
     "There is nothing to undo: the history holds no change that is not undone yet."},
    {lsMessages, kMessageHistoryOff, "messages", "", ltMessage, 0, 0,
     "There is nothing to undo: the history of changes is turned off (Settings, General)."},
    {lsMessages, kMessageUndoingCaption, "messages", "", ltMessage, 0, 0, "Undoing a change"},
    {lsMessages, kMessageUndoingProgress, "messages", "", ltMessage, 0, 0, "Putting back the tags of file %d of %d"},
    {lsMessages, kMessageHistoryPutBack, "messages", "", ltMessage, 0, 0,
     "%d file has its old tags again|%d files have their old tags again"},
    {lsMessages, kMessageSaveChanges, "messages", "", ltMessage, 0, 0, "Save changes to %s?"},
    {lsMessages, kMessageFieldsEmptied, "messages", "", ltMessage, 0, 0, "%s will be emptied in %d files"},
    {lsMessages, kMessageFramesLeftOut, "messages", "", ltMessage, 0, 0,
     "ID3v2 %s has no place for these frames; they were left out: %s."},
    {lsMessages, kMessageFramesInFiles, "messages", "", ltMessage, 0, 0, "%s (%d file(s))"},
    {lsMessages, kMessageNoTagToCopy, "messages", "", ltMessage, 0, 0,
     "%d file(s) skipped: the %s tag to copy from does not exist."},
    {lsMessages, kMessageToTrash, "messages", "", ltMessage, 0, 0, "The files are moved to the trash."},
    {lsMessages, kMessageLyrics3Removed, "messages", "", ltMessage, 0, 0,
     "The Lyrics3 block in front of the ID3v1 tag was removed with it in %d file(s): without the tag no reader finds it."},
    {lsMessages, kMessageVolume, "messages", "", ltMessage, 0, 0, "Volume"},
    {lsMessages, kMessagePlaybackPosition, "messages", "", ltMessage, 0, 0, "Playback position"},
    {lsMessages, kMessageThumb, "messages", "", ltMessage, 0, 0, "Position"},
    {lsMessages, kMessageCodePage, "messages", "", ltMessage, 0, 0, "Code page of ID3v1 and Lyrics3 texts"},
    {lsMessages, kMessageWriteFailed, "messages", "", ltMessage, 0, 0, "Write param failed on %s"},
    {lsMessages, kMessageRecentFolderGone, "messages", "", ltMessage, 0, 0,
     "The folder %s no longer exists. Remove it from the list of recent folders?"},
    {lsMessages, kMessageCannotUndoRename, "messages", "", ltMessage, 0, 0,
     "The file(s) can not get their old names back:%s%s"},
    {lsMessages, kMessageRenamingFiles, "messages", "", ltMessage, 0, 0, "Renaming files"},
    {lsMessages, kMessageRenamingProgress, "messages", "", ltMessage, 0, 0, "Renaming file %d of %d"},
    {lsMessages, kMessageCacheOff, "messages", "", ltMessage, 0, 0, TTagCache::kOffPattern},
    {lsMessages, kMessageCacheDamaged, "messages", "", ltMessage, 0, 0, TTagCache::kDamagedPattern},
    {lsMessages, kMessageCacheForeign, "messages", "", ltMessage, 0, 0, TTagCache::kForeignPattern},
    {lsMessages, kMessageRemovedCopies, "messages", "", ltMessage, 0, 0, kRemovedCopiesPattern},
    {lsMessages, kMessageTagReadAround, "messages", "", ltMessage, 0, 0,
     "The ID3v2 tag could not be read completely; Repair Tag writes it from what was read:"},
    {lsMessages, kMessageRepairConfirm, "messages", "", ltMessage, 0, 0,
     "Repair the ID3v2 tag of %d file(s)? It is written anew from what could be read; this is left out:"},
    {lsMessages, kMessageRepairNothing, "messages", "", ltMessage, 0, 0,
     "The ID3v2 tags of the selected files were read completely: there is nothing to repair."},
    {lsMessages, kMessageRepairing, "messages", "", ltMessage, 0, 0, "Repairing the tag of file %d of %d"},
    {lsMessages, kMessageRepairDropsNothing, "messages", "", ltMessage, 0, 0, "nothing (the tag is only rewritten)"},
    {lsMessages, kMessageSaveChangesSeveral, "messages", "", ltMessage, 0, 0,
     "Save the changes to the %d files that were selected?"},
    {lsMessages, kMessageValuesDiffer, "messages", "", ltMessage, 0, 0, "(differs between the selected files)"},
    {lsMessages, kMessageValuesLost, "messages", "", ltMessage, 0, 0,
     "Saving replaces differing values, or empties what the files hold, in these fields: %s. Do you really want to "
     "save?"},
    {lsMessages, kMessageAddLoadedCover, "messages", "", ltMessage, 0, 0,
     "The picture you loaded is not in the list of covers yet. Add it before closing?"},
    {lsMessages, kMessageFolderUnreadable, "messages", "", ltMessage, 0, 0, "This folder cannot be read."},
    {lsMessages, kMessageWriteProtected, "messages", "", ltMessage, 0, 0, kWriteProtectedPattern},
    {lsMessages, kMessageWriteProtectedAsk, "messages", "", ltMessage, 0, 0,
     "The file %s is write-protected: its write permission was removed. Save it anyway? It gets its protection back afterwards."},
    {lsMessages, kMessageSaveAnyway, "messages", "", ltMessage, 0, 0, "Save anyway"},
    {lsMessages, kMessageSkip, "messages", "", ltMessage, 0, 0, "Skip"},
    {lsMessages, kMessageForAllWriteProtected, "messages", "", ltMessage, 0, 0,
     "Do the same for all write-protected files"},
    {lsMessages, kMessageWriteProtectedSkipped, "messages", "", ltMessage, 0, 0,
     "%d write-protected file(s) were skipped:"},
    {lsMessages, kMessageNoSoundDevice, "messages", "", ltMessage, 0, 0,
     "No sound output: no audio device or sound server was found."},
    {lsMessages, kMessageNoSoundMemory, "messages", "", ltMessage, 0, 0,
     "No sound output: there was not enough memory to open it."},
    {lsMessages, kMessageNoSoundOther, "messages", "", ltMessage, 0, 0,
     "No sound output: the sound output could not be opened."},
    {lsMessages, kMessageNoSoundHint, "messages", "", ltMessage, 0, 0, "Files can be edited; press Play to try again."},
    {lsMessages, kMessageNoSoundRetried, "messages", "", ltMessage, 0, 0, "Tried again at %s."},
    {lsMessages, kMessageHelpNoViewer, "messages", "", ltMessage, 0, 0,
     "No program to show the help was found. The help page is the file %s: open it in a web browser."},
    {lsMessages, kMessageHelpMissing, "messages", "", ltMessage, 0, 0,
     "The help page %s is missing: the help was not installed with Sonivex."},
    {lsMessages, kMessageApproximatedHeading, "messages", "", ltMessage, 0, 0,
     "%s cannot hold every character of these texts: ID3v1 got a close spelling, the ID3v2 tag the whole text."},
    {lsMessages, kMessageApproximatedFile, "messages", "", ltMessage, 0, 0, "%s - ID3v1: %s approximated"},
    {lsTagEditor, kFrameNumberColumnKey, "TMainForm", "lvAllFrames", ltColumn, 0, 0, "\u2116"},
    {lsTagEditor, kMessageHeaderAtByte, "messages", "", ltMessage, 0, 0, "byte %d"},
    {lsTagEditor, kMessagePictureDimensions, "messages", "", ltMessage, 0, 0, "%d x %d"},
    {lsTagEditor, kMessageKeyMinor, "messages", "", ltMessage, 0, 0, "%s minor"},
    {lsTagEditor, kMessageKeyFlat, "messages", "", ltMessage, 0, 0, "%s flat"},
    {lsTagEditor, kMessageKeyFlatMinor, "messages", "", ltMessage, 0, 0, "%s flat minor"},
    {lsTagEditor, kMessageKeySharp, "messages", "", ltMessage, 0, 0, "%s sharp"},
    {lsTagEditor, kMessageKeySharpMinor, "messages", "", ltMessage, 0, 0, "%s sharp minor"},
    {lsTagEditor, kMessageOffKey, "messages", "", ltMessage, 0, 0, "Off key"},
    {lsMessages, kMessageFilesNotWritten, "messages", "", ltMessage, 0, 0,
     "%d of %d file could not be written;|%d of %d files could not be written;"},
    {lsMessages, kMessageFilesWritten, "messages", "", ltMessage, 0, 0, "%d file was written.|%d files were written."},
    {lsMessages, kMessageTextNotHeld, "messages", "", ltMessage, 0, 0, "%s: the text has characters that %s cannot hold"},
    {lsMessages, kMessageTextNotHeldInPage, "messages", "", ltMessage, 0, 0,
     "%s: the text has characters that %s cannot hold in %s ('%s'); choose a code page that holds them, or write only "
     "the ID3v2 tag"},
    {lsMessages, kMessageNotInteger, "messages", "", ltMessage, 0, 0, "'%s' is not a valid integer value"},
    {lsMessages, kMessageNotMpeg, "messages", "", ltMessage, 0, 0,
     "\"%s\" is not an MPEG audio file; its tags were left as they were"},
    {lsMessages, kMessageUnknownError, "messages", "", ltMessage, 0, 0, "Unknown error."},
    {lsMessages, kMessageMoreLines, "messages", "", ltMessage, 0, 0, "... and %d more."},
    {lsMessages, kMessageEncodingLabel, "messages", "", ltMessage, 0, 0, "&Encoding:"},
    {lsMessages, kMessagePlaylistNotWritten, "messages", "", ltMessage, 0, 0, "The playlist \"%s\" could not be written: %s"},
    {lsMessages, kMessageIsFolder, "messages", "", ltMessage, 0, 0, "it is a folder"},
    {lsMessages, kMessageLineBreakInPath, "messages", "", ltMessage, 0, 0,
     "\"%s\" has a line break in its path, which a playlist cannot hold"},
    {lsMessages, kMessageNewNameEmpty, "messages", "", ltMessage, 0, 0, "The new name is empty."},
    {lsMessages, kMessageNewNameTooLong, "messages", "", ltMessage, 0, 0,
     "The new name is longer than the file system allows (%d bytes)."},
    {lsMessages, kMessageNameTakenTwice, "messages", "", ltMessage, 0, 0,
     "Another file of this renaming gets the name \"%s\"."},
    {lsMessages, kMessageRenamedNoUndo, "messages", "", ltMessage, 0, 0,
     "\"%s\" was renamed to \"%s\", but cannot be undone later: %s"},
    {lsMessages, kMessageRenamedBack, "messages", "", ltMessage, 0, 0, "\"%s\" was renamed back to \"%s\"."},
    {lsMessages, kMessageJournalNotWritten, "messages", "", ltMessage, 0, 0,
     "The rename journal \"%s\" cannot be written: %s"},
    {lsMessages, kMessageFolderNotCreated, "messages", "", ltMessage, 0, 0, "the folder \"%s\" cannot be created"},
    {lsMessages, kMessageNotRenamedBackTaken, "messages", "", ltMessage, 0, 0,
     "\"%s\" was not renamed back: \"%s\" exists now."},
    {lsMessages, kMessageNotRenamedBackGone, "messages", "", ltMessage, 0, 0,
     "\"%s\" is gone; it cannot be renamed back to \"%s\"."},
    {lsMessages, kMessageWouldRenameBack, "messages", "", ltMessage, 0, 0, "\"%s\" would be renamed back to \"%s\"."},
    {lsMessages, kMessageFirstTrackRange, "messages", "", ltMessage, 0, 0, "The first track number must be from 1 to %d."},
    {lsMessages, kMessageTotalTracksRange, "messages", "", ltMessage, 0, 0,
     "The total count of tracks must be from 1 to %d."},
    {lsMessages, kMessageV1TrackLimit, "messages", "", ltMessage, 0, 0, "ID3v1 holds track numbers up to %d"},
    {lsMessages, kMessageTrackV2Only, "messages", "", ltMessage, 0, 0,
     "Track %d was written to the ID3v2 tag only: %s, so the ID3v1 track was left as it was."},
    {lsMessages, kMessageTrackNotWritten, "messages", "", ltMessage, 0, 0,
     "Track %d was not written: %s, and the file was left as it was."},
    {lsMessages, kMessageTrackWouldV2Only, "messages", "", ltMessage, 0, 0,
     "Track %d would go to the ID3v2 tag only: %s, so the ID3v1 track would stay as it is."},
    {lsMessages, kMessageTrackCannotWrite, "messages", "", ltMessage, 0, 0,
     "Track %d cannot be written: %s, and the file would stay as it is."},
    {lsMessages, kMessageHolderCannotHold, "messages", "", ltMessage, 0, 0, "the text has characters that %s cannot hold"},
    {lsMessages, kMessageNotAYear, "messages", "", ltMessage, 0, 0, "'%s' is not a valid year"},
    {lsMessages, kMessageNotAWholeNumber, "messages", "", ltMessage, 0, 0, "'%s' is not a whole number"},
    {lsMessages, kMessageNotADate, "messages", "", ltMessage, 0, 0, "'%s' is not a valid date"},
    {lsMessages, kMessageValueRefused, "messages", "", ltMessage, 0, 0, "the value was refused"},
    {lsMessages, kMessageHolderLink, "messages", "", ltMessage, 0, 0, "a link"},
    {lsMessages, kMessageHolderEncoding, "messages", "", ltMessage, 0, 0, "the tag's encoding"},
    {lsMessages, kMessageHolderSingleByte, "messages", "", ltMessage, 0, 0, "single-byte text"},
    {lsMessages, kMessageEncodingCannotHold, "messages", "", ltMessage, 0, 0, "%s cannot hold '%s'"},
    {lsMessages, kMessageTotalOf, "messages", "", ltMessage, 0, 0, "%s (total)"},
    {lsMessages, kMessageFilterAllFiles, "messages", "", ltMessage, 0, 0, "All files"},
    {lsMessages, kMessageFilterText, "messages", "", ltMessage, 0, 0, "Text file"},
    {lsMessages, kMessageFilterAll, "messages", "", ltMessage, 0, 0, "All"},
    {lsMessages, kMessageFilterBitmaps, "messages", "", ltMessage, 0, 0, "Bitmaps"},
    {lsMessages, kMessageFilterGif, "messages", "", ltMessage, 0, 0, "CompuServe GIF Image"},
    {lsMessages, kMessageFilterJpeg, "messages", "", ltMessage, 0, 0, "JPEG Image File"},
    {lsMessages, kMessageFilterPng, "messages", "", ltMessage, 0, 0, "Portable Network Graphics"},
    {lsMessages, kMessageFilterTiff, "messages", "", ltMessage, 0, 0, "TIFF Image"},
    {lsMessages, kMessageFilterM3U, "messages", "", ltMessage, 0, 0, "M3U playlist"},
    {lsMessages, kMessageFilterM3U8, "messages", "", ltMessage, 0, 0, "M3U8 playlist"},
    {lsMessages, kMessageFilterPLS, "messages", "", ltMessage, 0, 0, "PLS playlist"},
    {lsMessages, kMessageFileGone, "messages", "", ltMessage, 0, 0, "The file no longer exists"},
    {lsMessages, kMessageNoTrashHome, "messages", "", ltMessage, 0, 0, "there is no home folder to keep the trash in"},
    {lsMessages, kMessageTrashNotMade, "messages", "", ltMessage, 0, 0, "the trash folder \"%s\" cannot be made: %s"},
    {lsMessages, kMessageRenameFailed, "messages", "", ltMessage, 0, 0, "Cannot rename \"%s\" to \"%s\": %s"},
    {lsMessages, kMessageToTrashFailed, "messages", "", ltMessage, 0, 0, "Cannot move \"%s\" to the trash: %s"},
    {lsMessages, kMessageFileOperationFailed + 0, "messages", "", ltMessage, 0, 0, "Cannot open \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 1, "messages", "", ltMessage, 0, 0, "Cannot examine \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 2, "messages", "", ltMessage, 0, 0, "Cannot copy \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 3, "messages", "", ltMessage, 0, 0, "Cannot create a file in \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 4, "messages", "", ltMessage, 0, 0, "Cannot read \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 5, "messages", "", ltMessage, 0, 0, "Cannot write \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 6, "messages", "", ltMessage, 0, 0, "Cannot set the permissions of \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 7, "messages", "", ltMessage, 0, 0, "Cannot flush \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 8, "messages", "", ltMessage, 0, 0, "Cannot create \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 9, "messages", "", ltMessage, 0, 0, "Cannot move \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 10, "messages", "", ltMessage, 0, 0, "Cannot close \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 11, "messages", "", ltMessage, 0, 0, "Cannot create a temporary file in \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 12, "messages", "", ltMessage, 0, 0, "Cannot delete \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 13, "messages", "", ltMessage, 0, 0, "Cannot flush the file system of \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 14, "messages", "", ltMessage, 0, 0, "Cannot flush the folder \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 15, "messages", "", ltMessage, 0, 0, "Cannot keep the lock of \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 16, "messages", "", ltMessage, 0, 0, "Cannot open the folder \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 17, "messages", "", ltMessage, 0, 0, "Cannot replace \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 18, "messages", "", ltMessage, 0, 0, "Cannot resolve \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 19, "messages", "", ltMessage, 0, 0, "Cannot seek in \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 20, "messages", "", ltMessage, 0, 0, "Cannot set the time of \"%s\": %s"},
    {lsMessages, kMessageFileOperationFailed + 21, "messages", "", ltMessage, 0, 0, "Cannot truncate \"%s\": %s"},
    {lsMessages, kMessageTotalSize, "messages", "", ltMessage, 0, 0, "Total: %s"},
    {lsMessages, kMessageSelectedSize, "messages", "", ltMessage, 0, 0, "Selected: %s"},
    {lsMessages, kMessageEmptyList, "messages", "", ltMessage, 0, 0, "Open a folder to list its MP3 files (%s)"},
    {lsMessages, kMessageSavedOne, "messages", "", ltMessage, 0, 0, "1 file saved"},
    {lsMessages, kMessageSavedMany, "messages", "", ltMessage, 0, 0, "%d file saved|%d files saved"},
    {lsMessages, kMessageGotTagsOne, "messages", "", ltMessage, 0, 0, "Tags taken from the name of 1 file"},
    {lsMessages, kMessageGotTagsMany, "messages", "", ltMessage, 0, 0, "Tags taken from the name of %d file|Tags taken from the names of %d files"},
    {lsMessages, kMessageTagCopied, "messages", "", ltMessage, 0, 0, "Tag of %s copied"},
    {lsMessages, kMessageUndoneOne, "messages", "", ltMessage, 0, 0, "1 file has its old name again"},
    {lsMessages, kMessageUndoneMany, "messages", "", ltMessage, 0, 0, "%d file has its old name again|%d files have their old names again"},
    {lsMessages, kMessageNowPlaying, "messages", "", ltMessage, 0, 0, "Now playing"},
    {lsMessages, kMessagePlayingTime, "messages", "", ltMessage, 0, 0, "Playing time"},
    {lsMessages, kMessageHistoryUnwritable, "messages", "", ltMessage, 0, 0, "Not written, because the history of changes cannot keep it (%s). Turn the history off on the General page of the settings to save without it."},
};

// Names of the file operations, in the order whose index is added to kMessageFileOperationFailed
// in the later messages: index 0, "open", goes with "Cannot open \"%s\": %s", and index 21,
// "truncate", goes with "Cannot truncate \"%s\": %s". The two lists run in step entry for entry,
// so a new operation belongs at the end of both, with its message at the next offset; inserting
// one in the middle of only one list would pair every later name with another operation's message.
constexpr const char* kFileOperations[] = {
    "open", "examine", "copy", "create a file in", "read", "write", "set the permissions of", "flush",
    "create", "move", "close", "create a temporary file in", "delete", "flush the file system of",
    "flush the folder", "keep the lock of", "open the folder", "replace", "resolve", "seek in",
    "set the time of", "truncate",
};

// Assembles the list in a fixed order and only then sorts it: the first table, the generated
// messages, the later table, the column captions. The order of appending matters because the sort
// is stable, so among elements with the same section and key the one appended first stays first,
// and LangKeys takes that first element's English as the key's text. For key 30005 the first
// table's "Cover Art" of tsCoverArt comes before its two "Cover art" entries, so the key's text is
// "Cover Art".
std::vector<TLangEntry> BuildCatalogue() {
  // A vector rather than the constexpr arrays themselves, because generated and later elements are
  // added to it and the whole is then sorted in place.
  std::vector<TLangEntry> all(std::begin(kFirstCatalogue), std::end(kFirstCatalogue));
  // Captures the list by reference so that each call appends to it; every generated element
  // differs from the others only in section, key and English text, and the lambda never outlives
  // this function.
  const auto message = [&all](TLangSection section, int key, const char* english) {
    // The window is kMessagesWindow and the control is empty, the two things LangCatalogueProblems
    // demands of an ltMessage element, so every generated message passes those checks; index and
    // row stay zero because a message sets nothing on a control.
    all.push_back({section, key, kMessagesWindow, "", ltMessage, 0, 0, english});
  };
  // One message per channel mode, keyed kChannelModeKey plus the mode's value; every integer from
  // mcStereo through mcSingleChannel gets a key, so a mode added after mcSingleChannel has no
  // translatable text until this bound moves. The English is whatever MPEGChannelModeText returns,
  // so the catalogue's built-in text and the text the tag code shows come from the same function.
  for (int mode = tags::mcStereo; mode <= tags::mcSingleChannel; ++mode)
    message(lsTagEditor, kChannelModeKey + mode, tags::MPEGChannelModeText(tags::TMPEGChannelMode(mode)));
  // Emphases the same way: every value from meNone through meCCITJ17 gets the key kEmphasisKey
  // plus that value and the English of MPEGEmphasisText. A value added past meCCITJ17 needs this
  // bound moved, or it has no key of its own.
  for (int emphasis = tags::meNone; emphasis <= tags::meCCITJ17; ++emphasis)
    message(lsTagEditor, kEmphasisKey + emphasis, tags::MPEGEmphasisText(tags::TMPEGEmphasis(emphasis)));
  // Picture types take their keys from their position in PictureTypeNames: the name at index 0
  // gets kPictureTypeKey itself, the one at index 3 gets kPictureTypeKey + 3. Reordering or
  // inserting into that list therefore hands existing keys, and whatever a language file has
  // written for them, to other names.
  for (size_t type = 0; type < tags::PictureTypeNames.size(); ++type)
    message(lsTagEditor, kPictureTypeKey + int(type), tags::PictureTypeNames[type]);
  // One description per frame kind, kinds 0 to kFrameIDCount - 1, keyed kFrameDescriptionKey plus
  // the kind, with the English taken from the Description of that kind's frame-table row, so the
  // frame table stays the one place each description is written.
  for (int kind = 0; kind < tags::kFrameIDCount; ++kind)
    message(lsTagEditor, kFrameDescriptionKey + kind, tags::FrameTableRow(tags::TID3v2FrameID(kind)).Description);
  // The later table goes in after the generated messages; the sort decides the final places, and
  // this order only shows where a later element shares a section and key with an earlier one. Key
  // 80023 in "Buttons" is such a case: the "Close" of THistoryForm ends up after the "Close" of
  // TGetTagsForm and TRenameFilesForm, so the first table's element still gives the key its text.
  all.insert(all.end(), std::begin(kLaterMessages), std::end(kLaterMessages));
  // The file list's captions come from its column table, the one place that names them;
  // a column's key lies in the section of its thousand (20001- in the file list's, the
  // later Folder column's 10620 in the main window's).
  for (const TFileColumnInfo& column : kFileColumns)
    all.push_back({column.CaptionKey < 20000 ? lsMainWindow : lsFileList, column.CaptionKey, kMainWindow, "lvFileList",
                   ltColumn, column.Column, 0, column.Caption});
  // Into their sections, after the keys already there; a stable order keeps the
  // elements of one key together as the table lists them.
  std::stable_sort(all.begin(), all.end(), [](const TLangEntry& a, const TLangEntry& b) {
    // Section first, then key; elements equal in both compare neither way, which is what leaves
    // them in appending order under stable_sort. Sections compare by their enum values, the same
    // values that index kSectionNames, so the sorted list meets the sections in the order of their
    // names.
    return a.Section != b.Section ? a.Section < b.Section : a.Key < b.Key;
  });
  // Built and returned once; Catalogue keeps the only copy, and every lookup below reads that
  // copy.
  return all;
}

// The one instance of the list, shared by every lookup in this file. Building it inside a function
// ties its construction to the first call instead of to the order in which static objects of
// different files are initialized, which matters because it reads kFileColumns, PictureTypeNames
// and the frame table, all defined elsewhere.
const std::vector<TLangEntry>& Catalogue() {
  // A local static is initialized exactly once, even when the first calls come from several
  // threads at the same time. It is never changed afterwards, so the spans, references and element
  // pointers handed out by LangCatalogue, LangWindowEntries and FindMessage stay valid until the
  // program ends.
  static const std::vector<TLangEntry> catalogue = BuildCatalogue();
  // Returned by const reference: callers read the shared list, and none of them can reorder or
  // extend it after the build.
  return catalogue;
}

// Display names of the sections, indexed by TLangSection value, so their order must follow the
// enum's: the first name is for lsMainWindow, the last for lsMessages. The fixed size
// kLangSectionCount makes the compiler reject a list with more names than there are sections.
constexpr const char* kSectionNames[kLangSectionCount] = {
    "Main window", "File list", "Tag editor", "Settings", "Dialog boxes", "Buttons", "Messages",
};

}  // namespace

// The whole list, sorted by section and then key, with the elements of one key next to each other.
// The span refers to the static vector, so it can be kept for the life of the program; nothing is
// added to the list after its first build.
std::span<const TLangEntry> LangCatalogue() {
  // The vector converts to a span over its elements, which views them in place.
  return Catalogue();
}

// The display name of a section, for headings and for the lines LangCatalogueProblems writes.
QString LangSectionName(TLangSection section) {
  // A value outside 0 to kLangSectionCount - 1, such as a section cast from an int past the last
  // one or from a negative number, gets an empty string instead of an index past the array.
  if (section < 0 || section >= kLangSectionCount) return {};
  // The names are plain ASCII, so reading them as Latin-1 gives the same characters.
  return QString::fromLatin1(kSectionNames[section]);
}

// One TLangKey per (section, key) group, in catalogue order. The loop only compares each element
// with the last key pushed, which finds every group because the sort put a key's elements next to
// each other; on an unsorted list the same key would show up once per run of neighbours. Its
// English is that of the group's first element: for key 10080 that is the lbCommentLanguage
// element of TFramesStandardFrame, "Language".
std::vector<TLangKey> LangKeys() {
  std::vector<TLangKey> keys;
  // The section is compared as well as the key, so a key used in two sections starts a group in
  // each and appears twice in the result; LangCatalogueProblems reports that case.
  for (const TLangEntry& e : Catalogue())
    if (keys.empty() || keys.back().Section != e.Section || keys.back().Key != e.Key)
      keys.push_back({e.Section, e.Key, e.EnglishText()});
  return keys;
}

// Builds the keys of every section and keeps those of one, ascending by key as in the full list; a
// section with no elements, or a value that is no section, yields an empty list.
std::vector<TLangKey> LangKeys(TLangSection section) {
  std::vector<TLangKey> keys;
  // The loop variable is a non-const reference into the temporary full list, which lives until the
  // loop ends; that lets each kept key be moved out rather than copied, and the rest of the full
  // list is dropped afterwards.
  for (TLangKey& k : LangKeys())
    if (k.Section == section) keys.push_back(std::move(k));
  return keys;
}

// Every element whose window class equals the given name, as pointers into the static list, in
// catalogue order (by section, then key) rather than the order of the source tables. The name must
// match exactly, case included, and an unknown name gives an empty list. Asking with the messages
// window's name returns every message, the generated ones included.
std::vector<const TLangEntry*> LangWindowEntries(const QString& window) {
  std::vector<const TLangEntry*> entries;
  for (const TLangEntry& e : Catalogue())
    if (window == QLatin1String(e.Window)) entries.push_back(&e);
  return entries;
}

// Every window class that has elements, each once, in the order of its first element in the sorted
// list: a window first met in "Main window" comes before one first met in "Settings". The messages
// window is left out because its elements have no controls to set.
QStringList LangWindows() {
  QStringList windows;
  for (const TLangEntry& e : Catalogue()) {
    const QString w = e.WindowName();
    // contains() scans what was gathered so far, which keeps the first-seen order that a set would
    // not; the list of windows stays short.
    if (w != QLatin1String(kMessagesWindow) && !windows.contains(w)) windows << w;
  }
  return windows;
}

namespace {

// Searches by key alone, ignoring the section, and takes the first ltMessage element; an element
// of another kind with the same key is passed over. Ignoring the section works because key numbers
// are meant to be unique across sections, which LangCatalogueProblems checks; if one were reused,
// the message in the section sorted first would be found. Returns null when no message has the
// key.
const TLangEntry* FindMessage(int key) {
  for (const TLangEntry& e : Catalogue())
    if (e.Key == key && e.Target == ltMessage) return &e;
  return nullptr;
}

}  // namespace

// The span covers all of kFileOperations and stays valid because the array is static; the name at
// index i belongs with the message key kMessageFileOperationFailed + i.
std::span<const char* const> FileOperationNames() { return kFileOperations; }

// True for the messages written as two forms split by '|', the form for a count of one first, such
// as kMessageHistoryFiles, "%d file|%d files", or kMessageHistoryUndoneCount, "%d undone|%d
// undone", whose forms are the same in English but may differ in a translation. A message given
// two forms in the tables also needs its key here, since nothing else in the catalogue marks it.
bool IsPluralMessage(int key) {
  return key == kMessageFilesNotWritten || key == kMessageFilesWritten || key == kMessageSavedMany ||
         key == kMessageGotTagsMany || key == kMessageUndoneMany || key == kMessageHistoryFiles ||
         key == kMessageHistoryUndoneCount || key == kMessageUndoLastRunAsk || key == kMessageHistoryPutBack;
}

// The built-in English of a message, found through FindMessage, or an empty string when the key
// has no message. Since LangCatalogueProblems reports any element with empty English, an empty
// result from a catalogue without problems means the key is unknown.
QString EnglishMessage(int key) {
  const TLangEntry* e = FindMessage(key);
  return e ? e->EnglishText() : QString();
}

// Tells whether the key belongs to a message and, when section is given, writes that message's
// section through it; on false the pointee keeps its value, and passing null only tests the key.
bool MessageSection(int key, TLangSection* section) {
  const TLangEntry* e = FindMessage(key);
  if (!e) return false;
  if (section) *section = e->Section;
  return true;
}

// Main-window and message elements get ldBuiltInText; every other window, including a name that
// has no elements at all, gets ldCurrentText. The comparison is exact, so the name must be spelled
// as the catalogue spells the window class.
TLanguageDefault LangDefaultRule(const QString& window) {
  return window == QLatin1String(kMainWindow) || window == QLatin1String(kMessagesWindow)
             ? ldBuiltInText
             : ldCurrentText;
}

// Walks the sorted list once and returns one readable line per broken rule; an empty list means no
// problem was found. Rules about keys are checked at the first element of each (section, key)
// group, the rules about an element's fields on every element, so one element can give several
// lines.
QStringList LangCatalogueProblems() {
  // Each line names the key and, where it helps, the section or window, so it can be shown or
  // printed as it stands.
  QStringList problems;
  // A key shared inside one section is not a new group and so is not reported; elements of one
  // text on several windows, like the three of key 10080, rely on that. Only a key that turns up
  // again in another section is reported, once for each further section.
  QSet<int> seen;  // key numbers of the groups already passed, over all sections
  // Null until the first element, which makes that element open a group and skip every comparison
  // with a predecessor.
  const TLangEntry* previous = nullptr;
  // Goes through the sorted list, so the checks see exactly what LangKeys, FindMessage and the
  // other lookups see.
  for (const TLangEntry& e : Catalogue()) {
    // A group starts where the section or the key differs from the element just before; equal
    // neighbours continue the group.
    const bool newGroup = !previous || previous->Section != e.Section || previous->Key != e.Key;
    // The key checks run once per group, because a duplicate key is a property of the key, not of
    // each element sharing it.
    if (newGroup) {
      // Reported at the first element of the second section that uses the key: if 80023 were also
      // given to a message, the line would read: key 80023 appears more than once (again in
      // "Messages").
      if (seen.contains(e.Key))
        problems << QStringLiteral("key %1 appears more than once (again in \"%2\")")
                        .arg(e.Key)
                        .arg(LangSectionName(e.Section));
      if (previous && previous->Section == e.Section && previous->Key > e.Key)
        problems << QStringLiteral("key %1 follows key %2 in \"%3\"")
                        .arg(e.Key)
                        .arg(previous->Key)
                        .arg(LangSectionName(e.Section));
      if (previous && previous->Section > e.Section)
        problems << QStringLiteral("section \"%1\" comes back at key %2")
                        .arg(LangSectionName(e.Section))
                        .arg(e.Key);
      // Added only after the checks above, so a group is never reported against its own key.
      seen.insert(e.Key);
    }
    // Window captions and messages name no control; every other target, from ltCaption and ltHint
    // to ltColumn, ltItem, ltCell, ltLabel and ltGroupTitle, sets something on a control and so
    // needs its name.
    const bool wantsControl = e.Target != ltWindowCaption && e.Target != ltMessage;
    // Control is a C string, so *e.Control == 0 means it is empty. Equal booleans mean a mismatch
    // either way: a hint with an empty control gives "lacks", a window caption with a control
    // gives "has". The TSettingsForm caption of key 40001, with its empty control, passes:
    // wantsControl is false and the emptiness test is true.
    if (wantsControl == (*e.Control == 0))
      problems << QStringLiteral("key %1: element of %2 %3 a control name")
                      .arg(e.Key)
                      .arg(e.WindowName())
                      .arg(wantsControl ? QStringLiteral("lacks") : QStringLiteral("has"));
    // Both directions are reported: an ltMessage element outside the messages window, and any
    // other target placed in it. Generated messages pass because the lambda in BuildCatalogue sets
    // both the target and the window.
    if ((e.Target == ltMessage) != (QLatin1String(e.Window) == QLatin1String(kMessagesWindow)))
      problems << QStringLiteral("key %1: message elements belong to \"messages\"").arg(e.Key);
    // Checked on every element, not only the first of a group, because each element carries its
    // own English, and an empty message text could not be told apart from an unknown key by
    // EnglishMessage.
    if (*e.English == 0) problems << QStringLiteral("key %1: no English text").arg(e.Key);
    // Moved on at every element, so the next group test always compares with the direct neighbour
    // in the sorted list.
    previous = &e;
  }
  // The lines come in catalogue order, so problems of one section stay together.
  return problems;
}

}  // namespace app
