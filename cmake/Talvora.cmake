# Shared build settings: warnings, sanitizers, ccache and helper functions.

find_program(TALVORA_CCACHE ccache)
if(TALVORA_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${TALVORA_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TALVORA_CCACHE})
endif()

# LLVM's linker links the many test programs in a fraction of the time of the default one.
find_program(TALVORA_LLD ld.lld)
if(TALVORA_LLD)
  add_link_options(-fuse-ld=lld)
endif()

add_compile_options(-Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports std::optional of Qt types as maybe-uninitialized at -O2 (false positives).
  add_compile_options(-Wno-maybe-uninitialized)
endif()
if(TALVORA_WERROR)
  add_compile_options(-Werror)
endif()

if(TALVORA_SANITIZE)
  # Every finding ends the program, so that a test cannot pass over one. GCC leaves the
  # undefined conversion of an out-of-range floating-point value to an integer out of
  # "undefined"; it is named on its own. -O1 (after the build type's level, so it wins) compiles
  # the instrumented code in about 60 % of the time -O2 takes and keeps the reports' stacks whole.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=all -O1)
  # The instrumentation misleads GCC's flow-based warnings (buffer sizes from checked paths it
  # cannot follow); the plain build reports the warnings, this one only runs the checks.
  add_compile_options(-w)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

if(TALVORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TALVORA_FUZZ needs clang (CXX=clang++)")
  endif()
  # Everything is instrumented for coverage; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Qt headers that nearly every widget source includes; precompiled once per target.
set(TALVORA_QT_PCH <QtCore/QString> <QtCore/QObject> <QtGui/QImage> <QtGui/QPainter>
    <QtWidgets/QWidget> <string> <vector> <memory>)

function(talvora_qt_pch target)
  target_precompile_headers(${target} PRIVATE ${TALVORA_QT_PCH})
endfunction()

# talvora_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest program per component; every case becomes its own CTest test, labelled with
# the program's name (ctest -L), and runs with the offscreen Qt platform, so widget tests need no
# display.
function(talvora_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} talvora_testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    TALVORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TALVORA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${name}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TALVORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt, in name order, so
# that components can be added without editing a shared list.
function(talvora_add_subfolders)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT entries)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${entry} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()

# talvora_add_xvfb_test(<name> SOURCES <files...> LIBS <targets...> CASES <tests...>
#                       [INCLUDES <folders...>] [SCREENS <WxH...>] [TIMEOUT <seconds>])
# A GoogleTest program of window tests that run on the xcb platform under an X server of its own
# (xvfb-run), with the screen of every size in SCREENS (default 1280x1024) at 24 bits. Each of
# CASES becomes a CTest test; with several cases each runs only its own (--gtest_filter=<case>),
# with several screens each case runs at every size as <case>.<WxH>. TIMEOUT defaults to 60.
# Without xvfb-run the program is built but not registered.
function(talvora_add_xvfb_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;CASES;INCLUDES;SCREENS" ${ARGN})
  if(NOT ARG_SCREENS)
    set(ARG_SCREENS 1280x1024)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Test)
  find_program(TALVORA_XVFB_RUN xvfb-run)
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
  target_compile_definitions(${name} PRIVATE TALVORA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} talvora_testsupport GTest::gtest Qt6::Test)
  if(NOT TALVORA_XVFB_RUN)
    return()
  endif()
  list(LENGTH ARG_CASES cases)
  list(LENGTH ARG_SCREENS screens)
  foreach(case IN LISTS ARG_CASES)
    set(filter "")
    if(cases GREATER 1)
      set(filter --gtest_filter=${case})
    endif()
    foreach(screen IN LISTS ARG_SCREENS)
      set(test ${case})
      if(screens GREATER 1)
        set(test ${case}.${screen})
      endif()
      add_test(NAME ${test}
               COMMAND ${TALVORA_XVFB_RUN} -a -s "-screen 0 ${screen}x24"
                       $<TARGET_FILE:${name}> ${filter})
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb"
                                              TIMEOUT ${ARG_TIMEOUT})
    endforeach()
  endforeach()
endfunction()
