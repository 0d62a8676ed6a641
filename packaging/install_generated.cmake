# Run by `cmake --install` and by cpack, once the prefix is known: writes the
# desktop entry and the manual pages for the prefix, and the package's
# copyright and changelog, then installs them (DESTDIR and the install
# manifest taken care of as for every installed file).
set(prefix "${CMAKE_INSTALL_PREFIX}")
string(RANDOM LENGTH 10 stamp)
set(stage "${TURF_PACKAGING_BINARY}/install-${stamp}")
file(MAKE_DIRECTORY "${stage}")

# The menu starts the game by its full path (games/ is not on every PATH),
# quoted and escaped as a desktop entry's Exec wants it: a prefix may hold
# blanks, and "%" is the sign of the field codes.
if(prefix MATCHES "^[A-Za-z0-9/._+-]+$")
  set(TURF_DESKTOP_EXEC "${prefix}/${TURF_GAME_SUBDIR}/turfhold")
else()
  set(exec "${prefix}/${TURF_GAME_SUBDIR}/turfhold")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  string(REPLACE "%" "%%" exec "${exec}")
  # The entry's own escape of backslashes in a string value.
  string(REPLACE "\\" "\\\\" exec "${exec}")
  set(TURF_DESKTOP_EXEC "\"${exec}\"")
endif()
configure_file("${TURF_PACKAGING_SOURCE}/${TURF_APP_ID}.desktop.in" "${stage}/${TURF_APP_ID}.desktop" @ONLY)

# The manual pages name where the data set and the private programs are.
set(TURF_DATA_DIR "${prefix}/${TURF_DATA_SUBDIR}")
set(TURF_PRIVATE_DIR "${prefix}/${TURF_PRIVATE_SUBDIR}")
foreach(var TURF_DATA_DIR TURF_PRIVATE_DIR)
  # A path in roff: backslashes and hyphens as roff spells them.
  string(REPLACE "\\" "\\e" ${var} "${${var}}")
  string(REPLACE "-" "\\-" ${var} "${${var}}")
endforeach()
set(pages turfhold.6 turfgen.1 turfcheck.1 turfdump.1)
foreach(page IN LISTS pages)
  configure_file("${TURF_PACKAGING_SOURCE}/${page}" "${stage}/${page}" @ONLY)
endforeach()
configure_file("${TURF_PACKAGING_SOURCE}/changelog" "${stage}/changelog" COPYONLY)
foreach(file ${pages} changelog)
  execute_process(COMMAND gzip -9nf "${stage}/${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${stage}/${file}: ${status}")
  endif()
endforeach()

file(INSTALL DESTINATION "${prefix}/share/applications" TYPE FILE FILES "${stage}/${TURF_APP_ID}.desktop")
file(INSTALL DESTINATION "${prefix}/share/man/man6" TYPE FILE FILES "${stage}/turfhold.6.gz")
file(INSTALL DESTINATION "${prefix}/share/man/man1" TYPE FILE
  FILES "${stage}/turfgen.1.gz" "${stage}/turfcheck.1.gz" "${stage}/turfdump.1.gz")
file(INSTALL DESTINATION "${prefix}/share/doc/turfhold" TYPE FILE
  FILES "${stage}/changelog.gz" "${TURF_PACKAGING_SOURCE}/copyright")
file(REMOVE_RECURSE "${stage}")
