# Writes one manual page with help2man from the program's --help and
# --version and the page's own sections (docs/man/NAME.h2m). The help names
# the data folder of the build tree; the page names the installation's.
#   cmake -DHELP2MAN=... -DPROGRAM=... -DSUMMARY=... -DINCLUDE=... -DOUTPUT=...
#         [-DSECTION=1] [-DBUILD_DATA=... -DINSTALLED_DATA=...] -P make_manual_page.cmake
# The section is 6 unless given; a page without data folders (a tool's)
# leaves out BUILD_DATA.
if(NOT SECTION)
  set(SECTION 6)
endif()
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=${SECTION} --name=${SUMMARY} --include=${INCLUDE}
    --output=${OUTPUT}.new ${PROGRAM}
  RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}: ${error}")
endif()
file(READ ${OUTPUT}.new page)
# help2man writes each '-' of the text as "\-".
if(BUILD_DATA)
  string(REPLACE "-" "\\-" build_data_in_roff "${BUILD_DATA}")
  string(REPLACE "-" "\\-" installed_data_in_roff "${INSTALLED_DATA}")
  string(REPLACE "${build_data_in_roff}" "${installed_data_in_roff}" page "${page}")
  string(REPLACE "${BUILD_DATA}" "${INSTALLED_DATA}" page "${page}")
endif()
file(WRITE ${OUTPUT} "${page}")
file(REMOVE ${OUTPUT}.new)
