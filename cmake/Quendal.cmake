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
    set(source ${PROJECT_BINARY_DIR}/generated/QtPrecompiled.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own compilation unit.\n")
    add_library(quendal_qt_precompiled OBJECT EXCLUDE_FROM_ALL ${source})
    target_link_libraries(quendal_qt_precompiled PRIVATE Qt6::Widgets)
    # -Wpedantic changes what the compiler predefines, so the users' warnings come along.
    quendal_warnings(quendal_qt_precompiled)
    target_precompile_headers(quendal_qt_precompiled PRIVATE
      <QObject> <QString> <QStringList> <QPointer> <QTimer>
      <QColor> <QImage> <QPainter>
      <QAction> <QApplication> <QCheckBox> <QLabel> <QLineEdit> <QMenuBar> <QPushButton>
      <QTextEdit> <QWidget>)
  endif()
  target_precompile_headers(${target} REUSE_FROM quendal_qt_precompiled)
endfunction()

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

# What every GoogleTest program shares: our warnings and test options, and each TEST as one
# CTest entry under one label (gtest_discover_tests splits a list into separate property
# arguments, so only the first label given is used).
function(quendal_register_gtest target default_label)
  set(options ${ARGN})
  quendal_warnings(${target})
  quendal_test_options(${target})
  cmake_parse_arguments(ARG "" "" "LABELS;ENVIRONMENT" ${options})
  set(label ${default_label})
  if(ARG_LABELS)
    list(GET ARG_LABELS 0 label)
  endif()
  set(properties LABELS ${label})
  if(ARG_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT ${ARG_ENVIRONMENT})
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()

# A GoogleTest executable; each TEST becomes one CTest entry.
function(quendal_add_gtest target)
  if(NOT QUENDAL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} quendal_platform_testing GTest::gmock GTest::gtest_main)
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
# platform, so no display is needed. Each TEST is one CTest entry.
function(quendal_add_widget_gtest target)
  if(NOT QUENDAL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} quendal_platform_testing quendal_ui_testing GTest::gmock)
  quendal_precompiled_qt(${target})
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
  # Not where Qt Core alone is linked: the header holds Widgets.
  if(NOT ARG_PUBLIC_LIBS STREQUAL "Qt6::Core")
    quendal_precompiled_qt(${target})
  endif()
endfunction()
