# Shared build rules for every Quendal module.

set(QUENDAL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
if(QUENDAL_WERROR)
  list(APPEND QUENDAL_WARNINGS -Werror)
endif()

if(QUENDAL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Test code is most of the code we compile and runs for milliseconds, so it is built without
# optimisation; the code under test keeps the build type's flags.
function(quendal_test_options target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# Applies our warning set to a target we own (third-party headers come in as system includes).
function(quendal_warnings target)
  target_compile_options(${target} PRIVATE ${QUENDAL_WARNINGS})
endfunction()

# A library that must build with the C++ standard library alone. Qt headers are not on
# its include path, so a stray Qt include fails to compile.
function(quendal_std_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;HEADER_ONLY" ${ARGN})
  if(ARG_SOURCES)
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS})
    quendal_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC_LIBS})
  endif()
endfunction()

# A GoogleTest executable; each TEST becomes one CTest entry.
function(quendal_add_gtest target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} quendal_platform_testing GTest::gmock GTest::gtest_main)
  quendal_warnings(${target})
  quendal_test_options(${target})
  # One label only: gtest_discover_tests splits a list into separate property arguments.
  set(label unit)
  if(ARG_LABELS)
    list(GET ARG_LABELS 0 label)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${label})
endfunction()

# A Qt Test executable, run without a display.
function(quendal_add_qtest target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} Qt6::Test)
  quendal_warnings(${target})
  quendal_test_options(${target})
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       LABELS "qt;${ARG_LABELS}")
endfunction()

# A Google Benchmark executable, built by the `benchmarks` target. Benchmarks print
# figures; they are never part of the test run.
function(quendal_add_benchmark target)
  if(NOT QUENDAL_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  quendal_warnings(${target})
  add_dependencies(benchmarks ${target})
endfunction()

# A GoogleTest executable for widgets: it runs inside a QApplication on the offscreen
# platform, so no display is needed. Each TEST is one CTest entry.
function(quendal_add_widget_gtest target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} quendal_platform_testing quendal_ui_testing GTest::gmock)
  quendal_warnings(${target})
  quendal_test_options(${target})
  # One label only: gtest_discover_tests splits a list into separate property arguments.
  set(label widgets)
  if(ARG_LABELS)
    list(GET ARG_LABELS 0 label)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${label} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A static library of Qt classes with its own include/. Its headers are listed as sources
# so that the meta-object code of the classes declared there is generated.
function(quendal_qt_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS" ${ARGN})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h)
  add_library(${target} STATIC ${ARG_SOURCES} ${headers})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS})
  quendal_warnings(${target})
endfunction()
