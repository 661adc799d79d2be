#pragma once
// The version information built into each program file, read back by TVersionInfo (the
// about box) and by `--version`. It lives in an ELF section of its own,
// ".sonivex.version", so it can be read from the file without running it: a series of
// NUL-terminated key and value pairs. "\VarFileInfo\Translation" holds the language and
// code page as eight hexadecimal digits (language first); the strings follow under
// "\StringFileInfo\<language><code page>\<name>".
//
// Each program states it once, at namespace scope of its main source:
//   SONIVEX_VERSION_RESOURCE("sonivex", "Sonivex MP3 tag editor");

#include "sonivexversion.h"

#define SONIVEX_VERSION_STRING(name, value) "\\StringFileInfo\\040904b0\\" name "\0" value "\0"

// `used` and `retain` keep the block although nothing in the program refers to it.
#define SONIVEX_VERSION_RESOURCE(internalName, description)                                           \
  extern "C" __attribute__((section(".sonivex.version"), used, retain, aligned(1)))                  \
  const char sonivex_version_resource[] =                                                           \
      "\\VarFileInfo\\Translation\0" "040904b0\0"                                                   \
      SONIVEX_VERSION_STRING("Comments", "Built from commit " SONIVEX_COMMIT)                       \
      SONIVEX_VERSION_STRING("CompanyName", "Halvorin")                                             \
      SONIVEX_VERSION_STRING("FileDescription", description)                                        \
      SONIVEX_VERSION_STRING("FileVersion", SONIVEX_VERSION)                                        \
      SONIVEX_VERSION_STRING("InternalName", internalName)                                          \
      SONIVEX_VERSION_STRING("LegalCopyright", "Copyright \u00a9 2026 Halvorin")                     \
      SONIVEX_VERSION_STRING("OriginalFilename", internalName)                                      \
      SONIVEX_VERSION_STRING("ProductName", "Sonivex")                                              \
      SONIVEX_VERSION_STRING("ProductVersion", SONIVEX_VERSION)
