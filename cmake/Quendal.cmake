# Shared build rules for every Quendal module.

set(QUENDAL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
if(QUENDAL_WERROR)
  list(APPEND QUENDAL_WARNINGS -Werror)
endif()

if(QUENDAL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# What Debian's dpkg-buildflags gives with hardening=+all, on everything a plain build makes:
# the programs we ship carry it, and the benchmarks measure them as shipped. Not under the
# sanitizers or libFuzzer, whose interceptors the FORTIFY variants of the C functions bypass.
if(QUENDAL_HARDEN AND NOT QUENDAL_SANITIZE AND NOT QUENDAL_BUILD_FUZZERS)
  include(CheckCXXCompilerFlag)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # Both are x86 and recent-compiler options; other machines build without them.
  foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "QUENDAL_CXX_HAS${flag}" supported)
    check_cxx_compiler_flag(${flag} ${supported})
    if(${supported})
      add_compile_options(${flag})
    endif()
  endforeach()
  # FORTIFY works through the optimiser; glibc warns about it without one, which -Werror
  # would turn into a failed Debug build.
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

# A folder of tests, left out when QUENDAL_BUILD_TESTS is off: a release build for the
# package compiles the programs and benchmarks alone.
function(quendal_test_subdirectory folder)
  if(QUENDAL_BUILD_TESTS)
    add_subdirectory(${folder})
  endif()
endfunction()

# Without tests, the support libraries only tests link (the `*_testing` ones) build when a
# benchmark asks for them rather than as part of `all`. Called once, after every folder.
function(quendal_leave_test_support_out_of_all)
  if(QUENDAL_BUILD_TESTS)
    return()
  endif()
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(target MATCHES "_testing$" AND NOT type STREQUAL "INTERFACE_LIBRARY")
        set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
      endif()
    endforeach()
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
  endwhile()
endfunction()

# Parsing Qt's headers is most of the time a Qt source takes to compile. Every Qt library and
# widget test reuses one precompiled header of the classes most of them include; it is made
# once per build, with the same flags as its users (position-independent C++20, Widgets on
# the include path). ccache cannot cache a compilation that reads a precompiled header, so a
# build through a compiler launcher goes without.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(quendal_pch_default OFF)
else()
  set(quendal_pch_default ON)
endif()
option(QUENDAL_PRECOMPILED_QT "Compile the Qt targets with one shared precompiled header of Qt" ${quendal_pch_default})

function(quendal_precompiled_qt target)
  if(NOT QUENDAL_PRECOMPILED_QT)
    return()
  endif()
  if(NOT TARGET quendal_qt_precompiled)
    quendal_precompiled_target(quendal_qt_precompiled LIBS Qt6::Widgets HEADERS ${quendal_qt_pch_headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM quendal_qt_precompiled)
endfunction()

set(quendal_qt_pch_headers
  <QObject> <QString> <QStringList> <QPointer> <QTimer>
  <QColor> <QImage> <QPainter>
  <QAction> <QApplication> <QCheckBox> <QLabel> <QLineEdit> <QMenuBar> <QPushButton>
  <QTextEdit> <QWidget>)
set(quendal_gtest_pch_headers
  <gtest/gtest.h> <gmock/gmock.h>
  <array> <cstdint> <functional> <map> <memory> <optional> <string> <string_view> <vector>)

# An object library whose only purpose is one precompiled header that other targets reuse; it
# is made once per build, with the same flags as its users.
function(quendal_precompiled_target name)
  cmake_parse_arguments(ARG "TEST" "" "LIBS;HEADERS" ${ARGN})
  set(source ${PROJECT_BINARY_DIR}/generated/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own compilation unit.\n")
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  # -Wpedantic changes what the compiler predefines, so the users' warnings come along.
  quendal_warnings(${name})
  if(ARG_TEST)
    quendal_test_options(${name})
  endif()
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# Test programs parse GoogleTest and GoogleMock in every file, which costs more than most test
# files themselves; the widget tests parse Qt's headers as well. One header for each kind is
# precompiled and reused. Every test program is position-independent, as Qt needs, so one
# header serves the plain tests whether or not they link Qt.
function(quendal_precompiled_test target kind)
  target_compile_options(${target} PRIVATE -fPIC)
  if(NOT QUENDAL_PRECOMPILED_QT)
    return()
  endif()
  if(kind STREQUAL "widgets")
    set(name quendal_widget_test_precompiled)
    set(libs Qt6::Widgets GTest::gmock)
    set(headers ${quendal_qt_pch_headers} ${quendal_gtest_pch_headers})
  else()
    set(name quendal_gtest_precompiled)
    set(libs GTest::gmock)
    set(headers ${quendal_gtest_pch_headers})
  endif()
  if(NOT TARGET ${name})
    quendal_precompiled_target(${name} TEST LIBS ${libs} HEADERS ${headers})
    target_compile_options(${name} PRIVATE -fPIC)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${name})
endfunction()

# Test code is most of the code we compile and runs for milliseconds, so it is built without
# optimisation; the code under test keeps the build type's flags.
function(quendal_test_options target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# Most of a test file's compile time goes to generating the same GoogleTest, GoogleMock and
# standard-library templates as its neighbours; compiled in batches, each batch generates them
# once. Names at file scope must then differ between the files of a program.
function(quendal_test_batches target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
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

# A test program starts in a fraction of a second under the sanitizers, yet most of its tests
# run in milliseconds: started once per TEST, the starts were most of the test run. So each
# program is one CTest entry, and GoogleTest names any failing TEST in the output; a developer
# who wants each TEST as an entry of its own turns this on.
option(QUENDAL_CTEST_PER_CASE "Register each TEST of a GoogleTest program as a CTest entry of its own" OFF)

# What every GoogleTest program shares: our warnings and test options, and one label
# (gtest_discover_tests splits a list into separate property arguments, so only the first
# label given is used).
function(quendal_register_gtest target default_label)
  set(options ${ARGN})
  quendal_warnings(${target})
  quendal_test_options(${target})
  quendal_test_batches(${target})
  cmake_parse_arguments(ARG "" "" "LABELS;ENVIRONMENT" ${options})
  set(label ${default_label})
  if(ARG_LABELS)
    list(GET ARG_LABELS 0 label)
  endif()
  set(properties LABELS ${label})
  if(ARG_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT ${ARG_ENVIRONMENT})
  endif()
  if(QUENDAL_CTEST_PER_CASE)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
  else()
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES ${properties})
  endif()
endfunction()

# A GoogleTest executable; each TEST becomes one CTest entry.
function(quendal_add_gtest target)
  if(NOT QUENDAL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} quendal_platform_testing GTest::gmock GTest::gtest_main)
  quendal_precompiled_test(${target} plain)
  quendal_register_gtest(${target} unit LABELS ${ARG_LABELS})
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
# platform, so no display is needed. MOC when its own files declare a QObject.
function(quendal_add_widget_gtest target)
  if(NOT QUENDAL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "MOC" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  # Scanning for meta-objects costs every test program a step of its own; only the programs
  # that declare a QObject of their own ask for it.
  if(ARG_MOC)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} quendal_platform_testing quendal_ui_testing GTest::gmock)
  quendal_precompiled_test(${target} widgets)
  quendal_register_gtest(${target} widgets LABELS ${ARG_LABELS} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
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
  # Only in the layers that may use Qt Widgets (ui/ and above): the header holds Widgets.
  set(ui_folder ${PROJECT_SOURCE_DIR}/ui)
  set(application_folder ${PROJECT_SOURCE_DIR}/application)
  cmake_path(IS_PREFIX ui_folder ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE in_ui)
  cmake_path(IS_PREFIX application_folder ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE in_application)
  if((in_ui OR in_application) AND NOT ARG_PUBLIC_LIBS STREQUAL "Qt6::Core")
    quendal_precompiled_qt(${target})
  endif()
endfunction()

# A libFuzzer target over a parser of outside input, and a bounded run of it on a copy of its
# seeds (see cmake/RunFuzzer.cmake). The libraries under test (INSTRUMENT) get coverage
# feedback and the sanitizers.
#   quendal_add_fuzzer(name SOURCES ... LIBS ... INSTRUMENT ... SEEDS a|b SECONDS n [MAX_LEN n])
function(quendal_add_fuzzer target)
  cmake_parse_arguments(ARG "" "SEEDS;SECONDS;MAX_LEN" "SOURCES;LIBS;INSTRUMENT" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "${target} needs clang (libFuzzer): configure with CXX=clang++")
  endif()
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # Built beside the tests in an unoptimised sanitizer build, the code being fuzzed is still
  # optimised: at -O0 a bounded run gets through a fraction of the inputs.
  set(speed $<$<CONFIG:Debug>:-O2>)
  foreach(lib IN LISTS ARG_INSTRUMENT)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${sanitizers} ${speed})
  endforeach()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer ${sanitizers} ${speed})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  quendal_warnings(${target})
  add_dependencies(fuzzers ${target})
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 4096)
  endif()
  add_test(NAME ${target}
    COMMAND ${CMAKE_COMMAND}
      -DFUZZER=$<TARGET_FILE:${target}>
      "-DSEEDS=${ARG_SEEDS}"
      -DWORK=${CMAKE_CURRENT_BINARY_DIR}/run
      -DSECONDS=${ARG_SECONDS}
      -DMAX_LEN=${ARG_MAX_LEN}
      -P ${PROJECT_SOURCE_DIR}/cmake/RunFuzzer.cmake)
  math(EXPR timeout "${ARG_SECONDS} * 2 + 60")
  # The longest runs start first, so the shorter ones fill in beside them.
  set_tests_properties(${target} PROPERTIES LABELS fuzz TIMEOUT ${timeout} COST ${ARG_SECONDS})
endfunction()
