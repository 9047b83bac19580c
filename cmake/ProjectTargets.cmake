# Helpers that keep every folder's CMakeLists short and alike.

# Every unit test case ends within this many seconds or fails as timed out.
set(UNIT_TEST_TIMEOUT 120)

# A unit test program: GoogleTest cases, discovered by ctest when the tests
# run (under Wine in the Windows trees). LABELS threaded marks tests that the
# ThreadSanitizer tree runs; that tree builds nothing else. LOCKS names the
# system-wide names the cases use (client_pipe, updater_mutexes, scheme_key,
# client_window, client_processes, launcher_files): ctest never runs two cases
# holding the same one at once. PROPERTIES are further ctest properties of
# every case (a longer TIMEOUT, an ENVIRONMENT).
function(add_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;LOCKS;PROPERTIES" ${ARGN})
  if(SANITIZE STREQUAL "thread" AND NOT "threaded" IN_LIST ARG_LABELS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock unit_test_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(properties ${ARG_PROPERTIES})
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  discover_unit_tests(${name} LOCKS ${ARG_LOCKS} PROPERTIES ${properties})
endfunction()

# Registers the cases of a unit test program with ctest, each within the time
# bound; a program may be registered again under a TEST_PREFIX with other
# PROPERTIES (another locale, say).
function(discover_unit_tests name)
  cmake_parse_arguments(ARG "" "TEST_PREFIX" "LOCKS;PROPERTIES" ${ARGN})
  set(cases ${name}_${ARG_TEST_PREFIX}cases)
  gtest_discover_tests(${name}
    TEST_PREFIX "${ARG_TEST_PREFIX}"
    TEST_LIST ${cases}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES TIMEOUT ${UNIT_TEST_TIMEOUT} ${ARG_PROPERTIES})
  # A list-valued property does not survive discovery's PROPERTIES: it is set
  # on the discovered cases by a script that ctest reads after them.
  if(ARG_LOCKS)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${cases}_locks.cmake)
    file(WRITE ${script} "set_tests_properties(\${${cases}} PROPERTIES RESOURCE_LOCK \"${ARG_LOCKS}\")\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endif()
endfunction()

# A helper program for tests, benchmarks or the demo; never shipped.
function(add_tool_program name)
  cmake_parse_arguments(ARG "WIN32_GUI" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_WIN32_GUI)
    add_executable(${name} WIN32 ${ARG_SOURCES})
  else()
    add_executable(${name} ${ARG_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endfunction()

# A libFuzzer target (fuzz tree only).
function(add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
endfunction()

# A file that ships (Updater.exe, TAVRENLaunch.exe, zlib.dll): a version
# resource, and the debug information moved to build/<tree>/debug/<file>.debug,
# which the stripped file names through a debug link so that a crash address
# can still be resolved (addr2line -e build/win32/debug/Updater.exe.debug ADDR).
function(ship_program target)
  cmake_parse_arguments(ARG "" "DESCRIPTION" "" ${ARGN})
  get_target_property(type ${target} TYPE)
  set(VERSION_DESCRIPTION ${ARG_DESCRIPTION})
  set(VERSION_INTERNAL_NAME ${target})
  string(REPLACE "." "," VERSION_COMMAS ${PROJECT_VERSION})
  set(VERSION_FILE_NAME "$<TARGET_FILE_NAME:${target}>")
  if(type STREQUAL "SHARED_LIBRARY")
    set(VERSION_FILE_TYPE VFT_DLL)
  else()
    set(VERSION_FILE_TYPE VFT_APP)
  endif()
  set(rc_in ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc.in)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/templates/version_info.rc.in ${rc_in} @ONLY)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc INPUT ${rc_in})
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)

  set(debug_dir ${CMAKE_BINARY_DIR}/debug)
  set(debug_file ${debug_dir}/$<TARGET_FILE_NAME:${target}>.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${debug_dir}
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug_file}
    COMMAND ${CMAKE_STRIP} --strip-all $<TARGET_FILE:${target}>
    COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${debug_file} $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
