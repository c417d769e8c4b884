# Shared build helpers.

set(SANTRAL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wconversion
    -Wno-sign-conversion -Wimplicit-fallthrough)

# Precompiled headers: most of a unit's compile time is parsing the Qt
# headers. One header is built for the libraries and one for the tests, each
# in a target of its own, and reused by every library and test; they carry
# only the definitions every user has (a definition missing at use makes GCC
# ignore the header, which -Winvalid-pch reports as a warning).
option(SANTRAL_PCH "Precompile the common Qt headers" ON)
if(SANTRAL_PCH)
  foreach(kind common tests)
    add_library(santral_pch_${kind} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/pch.cpp)
    target_link_libraries(santral_pch_${kind} PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets)
    target_compile_options(santral_pch_${kind} PRIVATE ${SANTRAL_WARNINGS})
    target_precompile_headers(santral_pch_${kind} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.h)
    set_target_properties(santral_pch_${kind} PROPERTIES AUTOMOC OFF)
  endforeach()
  # The tests' own code is built at -O0 (santral_test).
  target_compile_options(santral_pch_tests PRIVATE -O0)
endif()

# Unity build of the libraries: a library's sources are compiled a few at a
# time in one unit, so the headers they share are parsed once for them.
option(SANTRAL_UNITY "Compile the libraries' sources in batches" ON)
set(SANTRAL_UNITY_BATCH 8 CACHE STRING "Sources of a library compiled in one unit")

# santral_library(NAME SOURCES ... DEPS ... [NO_PCH]): a library of the
# project, shared unless SANTRAL_SHARED_LIBS is off. NO_PCH for a library
# without Qt Widgets, which the precompiled header needs.
function(santral_library name)
  cmake_parse_arguments(ARG "NO_PCH" "" "SOURCES;DEPS" ${ARGN})
  if(SANTRAL_SHARED_LIBS)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_compile_options(${name} PRIVATE ${SANTRAL_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(SANTRAL_PCH AND NOT ARG_NO_PCH)
    target_precompile_headers(${name} REUSE_FROM santral_pch_common)
  endif()
  if(SANTRAL_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE
                                                              ${SANTRAL_UNITY_BATCH})
    # A source's own types in its anonymous namespace are no header's types,
    # though the batch includes the source.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# santral_test(NAME SOURCES ... DEPS ...): a QtTest executable registered with CTest.
# OWN_START: the test starts through the program's registration alone, not
# through the test programs' start-up below.
function(santral_test name)
  cmake_parse_arguments(ARG "OWN_START" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # The code under test is in the libraries, built with full optimisation;
  # the tests' own code, at -O0, compiles in half the time -O2 took.
  target_compile_options(${name} PRIVATE ${SANTRAL_WARNINGS} -O0)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} santral_testsupport Qt6::Test)
  if(SANTRAL_PCH)
    target_precompile_headers(${name} REUSE_FROM santral_pch_tests)
    # A test's moc output is nearly always included by its own source, which
    # leaves this file empty: reading the precompiled header for it cost more
    # than the rest of its compile.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  # A test over the data layer starts as the program does (RegisterPresenters),
  # through one object built once for all of them.
  if(NOT ARG_OWN_START AND ARG_DEPS MATCHES
                           "santral_(data|calls|stdforms|reports|callforms|design|startup)(;|$)")
    target_link_libraries(${name} PRIVATE santral_testpresenters)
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

# Adds the listed sub-folders in the given order; a folder that does not
# exist (or holds no CMakeLists.txt) stops the configuration.
function(santral_subdirs)
  foreach(sub ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt)
      message(FATAL_ERROR "santral_subdirs: no folder ${CMAKE_CURRENT_SOURCE_DIR}/${sub} "
                          "with a CMakeLists.txt")
    endif()
    add_subdirectory(${sub})
  endforeach()
endfunction()

# santral_folder_library(NAME DEPS ...): a library of every source under the
# current folder (sub-folders that hold their own CMakeLists.txt excluded).
# A folder without sources yet gives an interface library.
function(santral_folder_library name)
  cmake_parse_arguments(ARG "NO_PCH" "" "DEPS;EXCLUDE" ${ARGN})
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
    if(ARG_NO_PCH)
      santral_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS} NO_PCH)
    else()
      santral_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# moc without Qt's own headers (cmake/moc-project-includes.sh.in), set on
# every target once all of them are defined: the top folder calls this last.
option(SANTRAL_PROJECT_MOC "Run moc with the project's include folders only" ON)
function(santral_use_project_moc)
  if(NOT SANTRAL_PROJECT_MOC)
    return()
  endif()
  get_target_property(SANTRAL_QT_MOC Qt6::moc LOCATION)
  set(wrapper ${CMAKE_BINARY_DIR}/moc-project-includes)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/moc-project-includes.sh.in ${wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
      endif()
    endforeach()
  endwhile()
endfunction()
