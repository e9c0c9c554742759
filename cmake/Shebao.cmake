# Helpers shared by every folder's CMakeLists.txt.
include(GoogleTest)

# shebao_library(NAME SOURCES a.cpp ... DEPS other_lib ...)
# A static library whose headers are included by their path from the
# repository root ("platform/base/run_loop.h").
function(shebao_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# shebao_tests(NAME SOURCES a_test.cpp ... DEPS lib ...)
# A GoogleTest executable; each test case becomes one ctest test. Tests never
# touch the user's real configuration: XDG_CONFIG_HOME points into the build.
function(shebao_tests name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gmock GTest::gtest_main)
  set(test_home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${test_home})
  # The environment goes in through env(1) as the tests' launcher: ctest's
  # ENVIRONMENT property is a list, which test discovery flattens.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
    /usr/bin/env
    XDG_CONFIG_HOME=${test_home}
    SHEBAO_RESOURCES=${PROJECT_SOURCE_DIR}/resources
    SHEBAO_SOURCE_DIR=${PROJECT_SOURCE_DIR})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 120)
endfunction()
