# What an installation holds besides the programs and their data: the manual
# pages, made from the programs' --help texts when they are built, the shell
# completion, the copyright file and the user documentation.

# The release date of this version, from its heading in CHANGELOG.md
# ("## 2.0 - 2026-12-13"): a version without an entry there is not released.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md tw_release_heading
  REGEX "^## ${PROJECT_VERSION} - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
if(NOT tw_release_heading)
  message(FATAL_ERROR "CHANGELOG.md has no heading \"## ${PROJECT_VERSION} - YYYY-MM-DD\" for the version "
    "set in CMakeLists.txt: say what this version adds there.")
endif()
string(REGEX REPLACE "^.* - " "" TW_RELEASE_DATE "${tw_release_heading}")

# Manual pages. The fuzz build makes no programs worth documenting.
if(NOT TW_FUZZ)
  find_program(TW_PYTHON python3 REQUIRED)
  find_program(TW_GZIP gzip REQUIRED)
  set(tw_man_dir ${PROJECT_BINARY_DIR}/man)
  set(tw_man_pages)
  foreach(program trellisway trellisway-cli)
    if(NOT TARGET ${program})
      continue()
    endif()
    set(page ${tw_man_dir}/${program}.1)
    add_custom_command(OUTPUT ${page} ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${tw_man_dir}
      COMMAND ${TW_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/make_manpage.py $<TARGET_FILE:${program}>
        ${PROJECT_SOURCE_DIR}/docs/man/${program}.1.in ${PROJECT_VERSION} ${TW_RELEASE_DATE} ${page}
      COMMAND ${TW_GZIP} -9 -n -f -k ${page}
      DEPENDS ${program} ${PROJECT_SOURCE_DIR}/scripts/make_manpage.py ${PROJECT_SOURCE_DIR}/docs/man/${program}.1.in
      COMMENT "Manual page ${program}(1) from ${program} --help"
      VERBATIM)
    list(APPEND tw_man_pages ${page} ${page}.gz)
  endforeach()
  # twpack's page is written by hand: the tool has two switches.
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/twpack.1.in ${tw_man_dir}/twpack.1 @ONLY)
  add_custom_command(OUTPUT ${tw_man_dir}/twpack.1.gz
    COMMAND ${TW_GZIP} -9 -n -f -k ${tw_man_dir}/twpack.1
    DEPENDS ${tw_man_dir}/twpack.1
    VERBATIM)
  list(APPEND tw_man_pages ${tw_man_dir}/twpack.1.gz)
  add_custom_target(manpages ALL DEPENDS ${tw_man_pages})
  foreach(program trellisway trellisway-cli twpack)
    if(TARGET ${program})
      install(FILES ${tw_man_dir}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
  endforeach()
endif()

# Shell completion: one script completes both programs; bash-completion loads
# it by the name of the command being completed.
install(FILES data/completion/trellisway.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME trellisway-cli)
install(FILES data/completion/trellisway.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME trellisway)

# The copyright file, in the folder named after the package
# (CMAKE_INSTALL_DOCDIR would use the project's name).
set(tw_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/trellisway)
install(FILES data/package/copyright DESTINATION ${tw_doc_dir})

# The user documentation, and the example site that the README's tour serves.
install(FILES README.md DESTINATION ${tw_doc_dir})
install(FILES docs/cli.md docs/window.md docs/window.png DESTINATION ${tw_doc_dir}/docs)
install(FILES docs/images/pages-view.png DESTINATION ${tw_doc_dir}/docs/images)
install(DIRECTORY examples/site DESTINATION ${tw_doc_dir}/examples)
