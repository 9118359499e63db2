# tunora.exe's Windows resource: its icon, drawn by the program's own artwork code into an
# .ico by a small tool built for the build machine (tools/hosticon), and its version
# information from the project's version, compiled by the MinGW windres.
enable_language(RC)
include(ExternalProject)

function(tunora_add_windows_resource target)
  set(tool_dir ${CMAKE_BINARY_DIR}/host-icon-tool)
  set(launcher)
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  # A build of its own, without the cross toolchain: the build machine's compiler and Qt.
  ExternalProject_Add(tunora_host_icon_tool
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/hosticon
    BINARY_DIR ${tool_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release ${launcher}
    BUILD_BYPRODUCTS ${tool_dir}/tunora_writeico
    INSTALL_COMMAND ""
    # Rebuilt when the artwork changes.
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD OFF)

  set(ico ${CMAKE_BINARY_DIR}/tunora.ico)
  add_custom_command(OUTPUT ${ico}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${tool_dir}/tunora_writeico ${ico}
    DEPENDS tunora_host_icon_tool ${tool_dir}/tunora_writeico
    COMMENT "Drawing tunora.ico"
    VERBATIM)
  add_custom_target(tunora_windows_icon DEPENDS ${ico})

  set(parts "${PROJECT_VERSION_MAJOR}" "${PROJECT_VERSION_MINOR}" "${PROJECT_VERSION_PATCH}" "${PROJECT_VERSION_TWEAK}")
  set(numbers)
  foreach(part IN LISTS parts)
    if(part STREQUAL "")
      set(part 0)
    endif()
    list(APPEND numbers ${part})
  endforeach()
  list(JOIN numbers "," TUNORA_VERSION_COMMAS)
  list(JOIN numbers "." TUNORA_VERSION_DOTS)
  set(TUNORA_ICO ${ico})
  set(rc ${CMAKE_BINARY_DIR}/tunora.rc)
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/tunora.rc.in ${rc} @ONLY)
  # windres reads the icon while compiling the resource.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ico})
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} tunora_windows_icon)
endfunction()
