# The program's version is written once, as the constant PROGRAM_VERSION in the data layer's
# competition_state.h: the number the data file records as its format version. The title screen
# shows it with two decimals ("Version 2.02"), and that form is the version of the project and
# of its Debian package.
#
# The release's date is that of the newest entry of debian/changelog, whose version a test holds
# to this one: MALVETRIN_RELEASE_DATE, as 2026-12-31, dates the manual pages.
#
# CMakeLists.txt includes this file before project(); `cmake -P cmake/version.cmake` prints the
# version, for the package build.
set(malvetrin_version_source "${CMAKE_CURRENT_LIST_DIR}/../src/competition/competition_state.h")
if(NOT EXISTS "${malvetrin_version_source}")
  message(FATAL_ERROR "cmake/version.cmake: ${malvetrin_version_source} not found; "
                      "it reads the program's version from PROGRAM_VERSION there")
endif()
file(STRINGS "${malvetrin_version_source}" malvetrin_version_line REGEX "double PROGRAM_VERSION = ")
if(NOT malvetrin_version_line MATCHES "PROGRAM_VERSION = ([0-9]+)\\.([0-9]+)")
  message(FATAL_ERROR "cmake/version.cmake: no 'double PROGRAM_VERSION = <n>.<digits>' in "
                      "${malvetrin_version_source}")
endif()
# Two decimals, rounded as printf's %.2lf rounds (a unit test of the title screen compares them).
set(malvetrin_whole ${CMAKE_MATCH_1})
string(SUBSTRING "${CMAKE_MATCH_2}000" 0 3 malvetrin_thousandths)
math(EXPR malvetrin_hundredths "(${malvetrin_whole} * 1000 + 1${malvetrin_thousandths} - 1000 + 5) / 10")
math(EXPR malvetrin_major "${malvetrin_hundredths} / 100")
math(EXPR malvetrin_minor "${malvetrin_hundredths} % 100")
if(malvetrin_minor LESS 10)
  set(malvetrin_minor "0${malvetrin_minor}")
endif()
set(MALVETRIN_VERSION "${malvetrin_major}.${malvetrin_minor}")

# The first trailer line of the changelog: " -- Name <address>  Thu, 31 Dec 2026 00:00:00 +0000".
set(malvetrin_changelog "${CMAKE_CURRENT_LIST_DIR}/../debian/changelog")
if(EXISTS "${malvetrin_changelog}")
  file(STRINGS "${malvetrin_changelog}" malvetrin_trailer REGEX "^ -- " LIMIT_COUNT 1)
endif()
if(NOT malvetrin_trailer MATCHES ", ([0-9]?[0-9]) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "cmake/version.cmake: no dated entry in ${malvetrin_changelog}; "
                      "the release's date comes from its first trailer line")
endif()
set(malvetrin_day ${CMAKE_MATCH_1})
set(malvetrin_year ${CMAKE_MATCH_3})
set(malvetrin_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND malvetrin_months ${CMAKE_MATCH_2} malvetrin_month)
math(EXPR malvetrin_month "${malvetrin_month} + 1")
foreach(part malvetrin_day malvetrin_month)
  if(${part} LESS 10)
    set(${part} "0${${part}}")
  endif()
endforeach()
set(MALVETRIN_RELEASE_DATE "${malvetrin_year}-${malvetrin_month}-${malvetrin_day}")

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${MALVETRIN_VERSION}")
else()
  # A new version in the source configures the build again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${malvetrin_version_source}"
                                                                "${malvetrin_changelog}")
endif()
