# The manual pages of sonivex and sonivex-cli, made at build time from their one source
# (data/man/sonivex.man) and the programs' own --help by scripts/make-manpages, so the
# options and commands a page lists are always the ones the program takes. Installed
# gzipped, as Debian wants them; the plain pages stay in the build folder for `man -l`.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(SONIVEX_MAN_DIR ${PROJECT_BINARY_DIR}/man)
set(sonivex_man_pages ${SONIVEX_MAN_DIR}/sonivex.1 ${SONIVEX_MAN_DIR}/sonivex-cli.1)
set(sonivex_man_pages_gz ${SONIVEX_MAN_DIR}/sonivex.1.gz ${SONIVEX_MAN_DIR}/sonivex-cli.1.gz)
add_custom_command(
  OUTPUT ${sonivex_man_pages} ${sonivex_man_pages_gz}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/make-manpages
          --source ${PROJECT_SOURCE_DIR}/data/man/sonivex.man
          --program sonivex=$<TARGET_FILE:sonivex> --program sonivex-cli=$<TARGET_FILE:sonivex-cli>
          --version ${PROJECT_VERSION} --out ${SONIVEX_MAN_DIR}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make-manpages ${PROJECT_SOURCE_DIR}/data/man/sonivex.man sonivex sonivex-cli
  COMMENT "Manual pages from data/man/sonivex.man and the programs' help"
  VERBATIM)
add_custom_target(manpages ALL DEPENDS ${sonivex_man_pages_gz})
include(GNUInstallDirs)
install(FILES ${sonivex_man_pages_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
