# What a Windows install needs beside the executables: Qt's DLLs and the plugins the
# editor loads (platform, style, image formats, SVG icons where Qt has them) and the
# compiler's runtime DLLs. The installed folder is then self-contained: the ZIP and the
# installer are made from it (scripts/windows-package).
if(NOT WIN32 OR NOT TOVEK_BUILD_GUI)
  return()
endif()

# Qt's imported targets belong to the folder that found them; find them here too.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
set(_tovek_qt_dlls Qt6::Core Qt6::Gui Qt6::Widgets)
foreach(_target IN LISTS _tovek_qt_dlls)
  install(FILES $<TARGET_FILE:${_target}> DESTINATION .)
endforeach()

# plugin target -> plugin folder; the SVG ones only when Qt was built with its SVG module.
set(_tovek_qt_plugins
  QWindowsIntegrationPlugin platforms
  QWindowsVistaStylePlugin styles
  QICOPlugin imageformats
  QSvgPlugin imageformats
  QSvgIconPlugin iconengines)
while(_tovek_qt_plugins)
  list(POP_FRONT _tovek_qt_plugins _plugin _folder)
  if(TARGET Qt6::${_plugin})
    install(FILES $<TARGET_FILE:Qt6::${_plugin}> DESTINATION ${_folder})
  endif()
endwhile()
if(TARGET Qt6::QSvgIconPlugin)
  install(FILES $<TARGET_FILE:Qt6::Svg> DESTINATION .)
endif()

# The compiler's runtime, shared with Qt's DLLs.
if(MINGW)
  foreach(_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
      OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
      message(FATAL_ERROR "${_dll} of ${CMAKE_CXX_COMPILER} not found")
    endif()
    install(FILES ${_path} DESTINATION .)
  endforeach()
endif()

# The players' guide, plain text with CRLF line ends for Notepad; the Markdown README is
# for the project's home.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt DESTINATION .)
if(EXISTS ${CMAKE_SOURCE_DIR}/LICENSE)
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
endif()
