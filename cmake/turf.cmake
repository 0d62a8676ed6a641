# Shared compile settings for every target of the project.
add_library(turf_options INTERFACE)
target_compile_options(turf_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wno-missing-field-initializers
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
target_include_directories(turf_options INTERFACE ${CMAKE_SOURCE_DIR})
if(TURF_SANITIZE)
  target_compile_options(turf_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(turf_options INTERFACE -fsanitize=address,undefined)
endif()
if(TURF_FUZZ)
  target_compile_options(turf_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -g)
  target_link_options(turf_options INTERFACE -fsanitize=address,undefined)
endif()

# turf_library(NAME SOURCES... [DEPS ...]): a static library of one folder.
function(turf_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC turf_options ${ARG_DEPS})
endfunction()

# turf_test(NAME SOURCES... DEPS ...): one GoogleTest executable.
function(turf_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE turf_options ${ARG_DEPS} turf_test_script_end GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TURF_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TURF_BINARY_DIR="${CMAKE_BINARY_DIR}"
    TURF_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    TURF_DATASET_DIR="${TURF_DATASET_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TURFHOLD_VIDEO=headless")
endfunction()

# turf_fuzz(NAME SOURCES... DEPS ...): a libFuzzer target. The test command runs
# each for a bounded time, seeded from the files of the built data set that
# fuzz/DIR/dataset_seeds names and from fuzz/DIR/seeds.
function(turf_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE turf_options ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  add_dependencies(turf_fuzzers ${name})
endfunction()
