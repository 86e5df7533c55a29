include(GoogleTest)

# brindell_add_test(NAME SOURCES ... LIBS ... [ENVIRONMENT VAR=VALUE]): one
# GoogleTest executable whose tests each run in a process of their own, so
# process-wide statics start fresh.
function(brindell_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;ENVIRONMENT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main brindell_warnings)
  target_compile_definitions(${name} PRIVATE
    BRINDELL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    BRINDELL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(ARG_ENVIRONMENT)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${ARG_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()
