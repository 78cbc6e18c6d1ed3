# The application version: REELWISE_VERSION when given, else the moment of configuring in UTC as
# year.monthday.hourminute (2026.1215.930 for 15 December 2026, 09:30), which grows with every
# release when read as a semantic version. Release, package and install builds take the moment
# each time they are configured. A test build takes it once and keeps it in its cache: its version
# only has to be a valid one, and a new one on every configuring would rebuild it for nothing.
function(reelwise_application_version out)
  if(REELWISE_VERSION)
    set(version "${REELWISE_VERSION}")
  elseif(REELWISE_TEST_BUILD AND REELWISE_TEST_BUILD_VERSION)
    set(version "${REELWISE_TEST_BUILD_VERSION}")
  else()
    string(TIMESTAMP year "%Y" UTC)
    string(TIMESTAMP month "%m" UTC)
    string(TIMESTAMP day "%d" UTC)
    string(TIMESTAMP hour "%H" UTC)
    string(TIMESTAMP minute "%M" UTC)
    # Strip leading zeros before the arithmetic: the parts are written as plain numbers. The last
    # digit stays, so that hour 00 and minute 00 read as 0 (a replacement of "^0" alone would
    # take every zero of "00" and leave nothing).
    foreach(part month day hour minute)
      string(REGEX REPLACE "^0+([0-9])" "\\1" ${part} "${${part}}")
    endforeach()
    math(EXPR monthday "${month} * 100 + ${day}")
    math(EXPR hourminute "${hour} * 100 + ${minute}")
    set(version "${year}.${monthday}.${hourminute}")
    if(REELWISE_TEST_BUILD)
      set(REELWISE_TEST_BUILD_VERSION "${version}" CACHE INTERNAL "The test build's version, stamped once")
    endif()
  endif()
  if(NOT version MATCHES "^v?(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)(-[0-9A-Za-z.-]+)?(\\+[0-9A-Za-z.-]+)?$")
    message(FATAL_ERROR "REELWISE_VERSION must be a semantic version such as 2026.1215.930, not '${version}'")
  endif()
  set(${out} "${version}" PARENT_SCOPE)
endfunction()
