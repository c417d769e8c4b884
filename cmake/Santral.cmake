# Shared build helpers.

set(SANTRAL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wconversion
    -Wno-sign-conversion -Wimplicit-fallthrough)

# santral_library(NAME SOURCES ... DEPS ...): a library of the project, shared
# unless SANTRAL_SHARED_LIBS is off.
function(santral_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(SANTRAL_SHARED_LIBS)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_compile_options(${name} PRIVATE ${SANTRAL_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# santral_test(NAME SOURCES ... DEPS ...): a QtTest executable registered with CTest.
function(santral_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # The code under test is in the libraries, built with full optimisation;
  # the tests' own code at -O1 compiles a fifth faster.
  target_compile_options(${name} PRIVATE ${SANTRAL_WARNINGS} -O1)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} santral_testsupport Qt6::Test)
  # A test over the data layer starts as the program does (RegisterPresenters).
  if(ARG_DEPS MATCHES "santral_(data|calls|stdforms|reports|callforms|design|startup)(;|$)")
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/presenters.cpp)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SANTRAL_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures"
    TIMEOUT 600)
  # Each test carries its folder as a label; the platform libraries and the
  # call path also carry "sanitizer-core", the set a small machine runs
  # under the sanitizers.
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  set(labels ${ARG_LABELS} ${folder})
  if(folder MATCHES "^(platform|calls/(intake|pricing|hotel|seriallink))(/|$)")
    list(APPEND labels sanitizer-core)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}")
endfunction()

# Adds every listed sub-folder that exists, in the given order.
macro(santral_subdirs)
  foreach(sub ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt)
      add_subdirectory(${sub})
    endif()
  endforeach()
endmacro()

# santral_folder_library(NAME DEPS ...): a library of every source under the
# current folder (sub-folders that hold their own CMakeLists.txt excluded).
# A folder without sources yet gives an interface library.
function(santral_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.c ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(n ${nested})
    get_filename_component(ndir ${n} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${ndir}/")
  endforeach()
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  set(has_cpp FALSE)
  foreach(s ${sources})
    if(s MATCHES "\\.(cpp|c)$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    santral_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
