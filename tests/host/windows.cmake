# The host suites of the Windows build. CTest runs each program under wine, in a wine prefix of
# this build folder, through the wrapper made here.
set(REELWISE_WINEPREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
configure_file(${PROJECT_SOURCE_DIR}/windows/wine-run.sh.in ${PROJECT_BINARY_DIR}/wine-run.sh @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
  WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run.sh)

# One GoogleTest program per unit; its tests are listed when CTest runs, under wine.
function(reelwise_windows_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE reelwise_core GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
endfunction()

add_executable(reelwise_engine_stand_in engine_stand_in.cpp)
target_link_libraries(reelwise_engine_stand_in PRIVATE shell32)
add_library(reelwise_test_support STATIC test_support.cpp test_support_win.cpp)
target_link_libraries(reelwise_test_support PUBLIC reelwise_core PkgConfig::SODIUM)
target_compile_definitions(reelwise_test_support PUBLIC
  REELWISE_ENGINE_STAND_IN="$<TARGET_FILE:reelwise_engine_stand_in>")
add_dependencies(reelwise_test_support reelwise_engine_stand_in)

foreach(unit command_table granted_paths semver)
  reelwise_windows_test(${unit}_test ${unit}_test.cpp)
endforeach()
foreach(unit utf8 runner windows_platform)
  reelwise_windows_test(${unit}_test ${unit}_test.cpp)
  target_link_libraries(${unit}_test PRIVATE reelwise_test_support)
endforeach()

# minisign signatures made by Debian's minisign, which the tests start through Linux's shell.
add_library(reelwise_update_support STATIC minisign_keys.cpp)
target_link_libraries(reelwise_update_support PUBLIC reelwise_test_support)
reelwise_windows_test(minisign_test minisign_test.cpp)
target_link_libraries(minisign_test PRIVATE reelwise_update_support)

# Paths by Windows' rules: names with accents and CJK characters between the host's texts and the
# file system, and output paths with both separators, drive letters and the names Windows refuses.
foreach(unit path_text output_paths)
  reelwise_windows_test(${unit}_test ${unit}_test.cpp)
  target_link_libraries(${unit}_test PRIVATE reelwise_test_support)
endforeach()
# Letter case against real files.
target_link_libraries(granted_paths_test PRIVATE reelwise_test_support)

# The suites that talk to the stand-in service (tests/service). Node runs beside wine, not as a
# child of a test: a CTest fixture starts tests/service/sessions.mjs before these suites and ends
# it after them, and every StandInService asks it for a stand-in service of its own.
set(REELWISE_SESSIONS_DIR ${PROJECT_BINARY_DIR}/stand-in-service)
foreach(action start stop)
  add_test(NAME stand_in_service_${action}
           COMMAND sh ${PROJECT_SOURCE_DIR}/windows/stand-in-service.sh ${action}
                   ${REELWISE_SESSIONS_DIR})
endforeach()
set_tests_properties(stand_in_service_start PROPERTIES FIXTURES_SETUP stand_in_service)
set_tests_properties(stand_in_service_stop PROPERTIES FIXTURES_CLEANUP stand_in_service)

add_library(reelwise_stand_in_service STATIC stand_in_service.cpp stand_in_service_win.cpp
                                             local_ports_win.cpp)
target_link_libraries(reelwise_stand_in_service PUBLIC reelwise_test_support ws2_32)
target_compile_definitions(reelwise_stand_in_service PRIVATE
  REELWISE_SESSIONS_URL_FILE="${REELWISE_SESSIONS_DIR}/url")
target_link_libraries(reelwise_test_support PUBLIC psapi)

function(reelwise_windows_service_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE reelwise_stand_in_service GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       PROPERTIES FIXTURES_REQUIRED stand_in_service)
endfunction()
foreach(unit http_client engine_manifest relay)
  reelwise_windows_service_test(${unit}_test ${unit}_test.cpp)
endforeach()
# Whole updates from the stand-in service into temp app folders, signed by Debian's minisign.
target_sources(reelwise_update_support PRIVATE update_archive.cpp)
reelwise_windows_service_test(updater_test updater_test.cpp)
target_link_libraries(updater_test PRIVATE reelwise_update_support)
# On Windows the update is an installer: a stand-in that writes down how it was started.
add_executable(reelwise_installer_stand_in installer_stand_in.cpp)
target_compile_definitions(updater_test PRIVATE
  REELWISE_INSTALLER_STAND_IN="$<TARGET_FILE:reelwise_installer_stand_in>")
add_dependencies(updater_test reelwise_installer_stand_in)

# The engine installer end to end: archives made by Debian's tar and zip from the cross-built
# stand-in engine, which is the working engine here, and a program that exits with 1 for one that
# does not run.
add_executable(reelwise_failing_program failing_program.cpp)
reelwise_windows_service_test(installer_test installer_test.cpp)
target_compile_definitions(installer_test PRIVATE
  REELWISE_FAILING_PROGRAM="$<TARGET_FILE:reelwise_failing_program>")
add_dependencies(installer_test reelwise_failing_program)
