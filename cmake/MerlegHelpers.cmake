# Small helpers shared by the project's CMake files.

# Collects the sources of one folder (non-recursive) so new files need no CMake edit.
function(merleg_glob_sources out_var dir)
    file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    set(${out_var} ${_src} PARENT_SCOPE)
endfunction()

# add_merleg_test(NAME <name> SOURCES <files...> [LIBS <libs...>] [LABELS <labels...>] [ENVIRONMENT <var=value>])
# One GoogleTest executable; its tests are listed to CTest when CTest runs.
function(add_merleg_test)
    cmake_parse_arguments(T "" "NAME;ENVIRONMENT" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_ENVIRONMENT)
        set(T_ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} merleg_testsupport GTest::gtest GTest::gmock)
    target_compile_definitions(${T_NAME} PRIVATE
        MERLEG_PROGRAM_DIR="${MERLEG_PROGRAM_DIR}"
        MERLEG_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        MERLEG_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
    gtest_discover_tests(${T_NAME}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "${T_ENVIRONMENT}"
        DISCOVERY_TIMEOUT 60)
endfunction()
