# A GoogleTest program that needs an X server: one ctest entry that runs it whole on a private
# Xvfb (run_with_xvfb.sh), so `ctest` alone runs it headless.
set(CLICKSMITH_XVFB_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run_with_xvfb.sh)

function(clicksmith_add_x11_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE
        CLICKSMITH_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
        CLICKSMITH_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    add_test(NAME ${name} COMMAND ${CLICKSMITH_XVFB_RUNNER} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT 120
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
