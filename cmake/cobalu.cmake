# Helpers shared by every folder.

# Adds every CMakeLists.txt-bearing subfolder of the current folder.
function(cobalu_add_subdirs)
  # Re-checked at build time, so a folder that arrives with a merge is picked up.
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# cobalu_glob(<out-var> <dir>... ) : every .cpp/.h below the given folders.
function(cobalu_glob out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# cobalu_add_test(<name> [NO_UNITY] LABELS <label>... SOURCES <file>... LIBS <target>...)
# A GoogleTest executable run through ctest, with the shared test main. Its files
# compile in batches unless NO_UNITY says that they define the same local names.
function(cobalu_add_test name)
  cmake_parse_arguments(T "NO_UNITY" "" "LABELS;SOURCES;LIBS;LOCKS" ${ARGN})
  # A source still being written does not stop the whole configure.
  set(present)
  foreach(src ${T_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(EXISTS ${abs})
      list(APPEND present ${abs})
    else()
      message(WARNING "${name}: falta ${src}; se omite")
    endif()
  endforeach()
  if(NOT present)
    return()
  endif()
  add_executable(${name} ${present})
  target_link_libraries(${name} PRIVATE cobalu_test_support ${T_LIBS})
  target_precompile_headers(${name} REUSE_FROM cobalu_test_pch)
  if(NOT T_NO_UNITY)
    cobalu_unity(${name} 8)
  endif()
  include(GoogleTest)
  # NO_PRETTY_VALUES: a case is listed by the name its suite's generator gives, without
  # gtest's print of the parameter (a byte dump for a struct) after it.
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    TEST_LIST ${name}_TESTS
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
  # Labels and locks are set after discovery, each as one list: passed with the
  # properties above, a second item would be read as a property name.
  # Tests that share demo data they change (PIN attempts, lockouts) run one at a time.
  set(locks_line)
  if(T_LOCKS)
    set(locks_line "  set_tests_properties(\${${name}_TESTS} PROPERTIES RESOURCE_LOCK \"${T_LOCKS}\")\n")
  endif()
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${labels_file}
       "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\n${locks_line}endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()
