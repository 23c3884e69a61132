# Shared build helpers: warnings, test, benchmark and fuzzer targets.

# Work in progress may list a source before it exists; CI sets this to FATAL_ERROR.
if(NOT KT_MISSING_SOURCE_LEVEL)
    set(KT_MISSING_SOURCE_LEVEL WARNING)
endif()

function(kt_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Adds every CMakeLists.txt found one or two levels below DIR, so a new folder joins the
# build by carrying its own CMakeLists.txt.
function(kt_add_child_dirs dir)
    file(GLOB children LIST_DIRECTORIES true ${dir}/*/CMakeLists.txt)
    list(SORT children)
    foreach(child ${children})
        get_filename_component(child_dir ${child} DIRECTORY)
        add_subdirectory(${child_dir})
    endforeach()
endfunction()

# kt_add_test(NAME SOURCES ... LIBS ... [ENV ...])
function(kt_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    foreach(src ${ARG_SOURCES})
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src} AND NOT EXISTS ${src})
            message(${KT_MISSING_SOURCE_LEVEL} "${name}: missing source ${src}")
            return()
        endif()
    endforeach()
    add_executable(${name} ${ARG_SOURCES})
    kt_warnings(${name})
    find_package(GTest REQUIRED)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_compile_definitions(${name} PRIVATE
        KT_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KT_BINARY_DIR="${PROJECT_BINARY_DIR}")
    include(GoogleTest)
    # Parameterised cases are named by their suites' name generators; without
    # NO_PRETTY_VALUES the names would carry the printed bytes of each parameter.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

# kt_add_bench(NAME SOURCES ... LIBS ...)
function(kt_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    kt_warnings(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/support)
endfunction()

# kt_add_fuzzer(NAME SOURCES ... LIBS ...): libFuzzer needs clang.
function(kt_add_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY KT_FUZZERS ${name})
endfunction()
