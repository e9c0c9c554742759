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

# shebao_tests(NAME [WEB_ENGINE] SOURCES a_test.cpp ... DEPS lib ...)
# A GoogleTest executable; each test case becomes one ctest test, or, with
# SHEBAO_TEST_SHARDS above 0, the program becomes that many ctest tests,
# each running its share of the cases (GoogleTest's shards). Tests never
# touch the user's real configuration: XDG_CONFIG_HOME points into the build.
# Every test program links the UI driver and its script language
# (platform/driver), through which tests tap, type and read the screen.
# WEB_ENGINE marks an executable whose tests run the web engine: built with
# AddressSanitizer, its processes skip the leak check at exit, where the
# checker dies (SIGSEGV in its tracer) walking the thread-local blocks of the
# engine's dlopen-ed libraries; memory errors still stop them. Keep such tests
# in executables of their own so that every other test keeps the leak check.
function(shebao_tests name)
  cmake_parse_arguments(A "WEB_ENGINE" "" "SOURCES;DEPS" ${ARGN})
  set(sanitizer_env)
  if(A_WEB_ENGINE AND SHEBAO_SANITIZE MATCHES "address")
    set(sanitizer_env ASAN_OPTIONS=detect_leaks=0:abort_on_error=1)
  endif()
  # The engine's garbage collector stops the UI thread with a signal to
  # read its stack. ThreadSanitizer holds an asynchronous signal back until
  # the thread leaves the wait it is in, and a UI thread that is waiting for
  # that very collection (a large allocation, a script value) never leaves
  # it: both wait for ever. The engine takes the signal number from
  # JSC_SIGNAL_FOR_GC; SIGSYS (31), which nothing else sends here, is one
  # that ThreadSanitizer counts as synchronous and delivers at once.
  if(SHEBAO_SANITIZE MATCHES "thread")
    list(APPEND sanitizer_env JSC_SIGNAL_FOR_GC=31)
  endif()
  # A test that hangs fails after two minutes; under a sanitizer everything
  # runs several times slower (a web page's script walk takes close to two
  # minutes under ThreadSanitizer on a busy machine), so there it has ten.
  set(timeout 120)
  if(SHEBAO_SANITIZE)
    set(timeout 600)
  endif()
  # Every test program stops a case that hangs, with its threads' stacks
  # (platform/base/tests/hang_watch.cpp): a case's limit is the time a
  # case-per-process test gets, less a little so the watch rings first.
  if(NOT TARGET shebao_hang_watch)
    math(EXPR case_limit "${timeout} - 5")
    add_library(shebao_hang_watch OBJECT ${PROJECT_SOURCE_DIR}/platform/base/tests/hang_watch.cpp)
    target_link_libraries(shebao_hang_watch PRIVATE GTest::gtest)
    target_compile_definitions(shebao_hang_watch PRIVATE SHEBAO_CASE_LIMIT_SECONDS=${case_limit})
  endif()
  add_executable(${name} ${A_SOURCES} $<TARGET_OBJECTS:shebao_hang_watch>)
  # The tests' own code compiles without optimisation in every tree: it is
  # made of long case bodies that the optimiser takes twice as long over and
  # that gain nothing from it. The code under test keeps the tree's flags.
  target_compile_options(${name} PRIVATE -O0)
  target_link_libraries(${name} PRIVATE ${A_DEPS} platform_driver GTest::gmock GTest::gtest_main)
  set(test_home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${test_home})
  # The environment goes in through env(1) as the tests' launcher: ctest's
  # ENVIRONMENT property is a list, which test discovery flattens.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
    /usr/bin/env
    XDG_CONFIG_HOME=${test_home}
    SHEBAO_RESOURCES=${PROJECT_SOURCE_DIR}/resources
    SHEBAO_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    ${sanitizer_env})
  set(shards ${SHEBAO_TEST_SHARDS})
  if(A_WEB_ENGINE AND shards LESS 4)
    # A case of the web engine's programs starts a display server and the
    # engine's own processes: in a process of its own, every case would
    # start them again. Whole, the largest of them runs for minutes under
    # ThreadSanitizer, and the engine keeps every earlier page's state.
    # These programs run in four shards in every tree.
    set(shards 4)
  endif()
  if(shards GREATER 0)
    # The program runs its cases one after another in one process, or, with
    # more than one shard, its share of them (GoogleTest's shards). The test
    # gets the time of many cases; running them together also shows a case
    # that leans on what an earlier one left (a run of one process per case
    # never would).
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
      set(test ${name}/${shard})
      if(shards EQUAL 1)
        set(test ${name})
      endif()
      add_test(NAME ${test} COMMAND ${name})
      set_tests_properties(${test} PROPERTIES
        TIMEOUT 1800
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES TIMEOUT ${timeout})
  endif()
endfunction()
