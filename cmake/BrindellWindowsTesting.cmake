include(GoogleTest)

# The main of every Windows test. GoogleTest's own would leave standard output
# in text mode, and CMake reads the list of tests line by line: every name
# would end in a carriage return.
add_library(brindell_windows_test_main OBJECT
  ${CMAKE_SOURCE_DIR}/tests/platform/win32/windows_test_main.cpp)
target_link_libraries(brindell_windows_test_main PUBLIC GTest::gtest PRIVATE brindell_warnings)

# The Wine prefix the tests run in. It belongs to this build; one wineserver
# serves it for a whole run (scripts/test-windows.sh).
set(BRINDELL_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix"
    CACHE PATH "Wine prefix of the Windows tests")
# Every run under Wine, the listing of the tests included, gets the prefix, no
# Wine debug output, no offer to install Wine's web engine or .NET, and no
# display, which no test needs.
set(CMAKE_CROSSCOMPILING_EMULATOR env -u DISPLAY -u WAYLAND_DISPLAY
    WINEPREFIX=${BRINDELL_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    ${CMAKE_CROSSCOMPILING_EMULATOR})

# brindell_add_windows_test(NAME SOURCES ... LIBS ... PROPERTIES ...): one
# GoogleTest executable run under Wine, each of whose tests runs in a process
# of its own, with the given test properties.
function(brindell_add_windows_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} brindell_windows_test_main brindell_warnings)
  # Starting Wine for the listing takes longer than GoogleTest's default allows.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 60 ${ARG_PROPERTIES})
endfunction()
