# Unity builds (CMAKE_UNITY_BUILD=ON, as the Makefile configures): a target's sources compile in
# batches, so the headers nearly every source includes (the JSON value, the standard library, the
# test framework) are parsed once per batch instead of once per file; that parsing was most of
# the build's time.
#
# A batch holds up to QV_UNITY_BATCH_SIZE sources of one folder, in name order, so a file added to
# a folder reshapes only that folder's batches. The files of a batch share one translation unit:
# within a folder, names in anonymous namespaces and file-level `using` declarations must not
# clash. Sources with compile definitions of their own build alone.
set(QV_UNITY_BATCH_SIZE 8 CACHE STRING "Most sources of one folder that compile as one unit")

function(qv_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  set(folders "")
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${target_dir}" OUTPUT_VARIABLE path)
    get_source_file_property(definitions "${path}" COMPILE_DEFINITIONS)
    if(NOT path MATCHES "\\.cpp$" OR definitions)
      continue()
    endif()
    cmake_path(GET path PARENT_PATH folder)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED files_${key})
      list(APPEND folders "${folder}")
    endif()
    list(APPEND files_${key} "${path}")
  endforeach()
  foreach(folder IN LISTS folders)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    set(files ${files_${key}})
    list(SORT files)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE name)
    set(index 0)
    foreach(file IN LISTS files)
      math(EXPR batch "${index} / ${QV_UNITY_BATCH_SIZE}")
      string(MAKE_C_IDENTIFIER "${name}_${batch}" group)
      set_source_files_properties("${file}" PROPERTIES UNITY_GROUP "${group}")
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()
