# The installed tree: executables in bin/, plug-ins in lib/clicksmith/ (where DataPaths looks for
# them), the skin in share/clicksmith/, and the desktop integration.
include(GNUInstallDirs)

foreach(program clicksmith clicksmithctl)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

foreach(plugin clicksmith-device-sim clicksmith-device-hid clicksmith-inputhook-x11)
    if(TARGET ${plugin})
        install(TARGETS ${plugin} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/clicksmith)
    endif()
endforeach()

if(TARGET clicksmith_skin)
    install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/res DESTINATION ${CMAKE_INSTALL_DATADIR}/clicksmith)
    install(FILES ${CMAKE_BINARY_DIR}/bin/res/logo.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME clicksmith.png)
endif()

install(FILES ${CMAKE_SOURCE_DIR}/plugins/device-hid/70-clicksmith.rules
        DESTINATION ${CMAKE_INSTALL_DATADIR}/clicksmith/udev)
install(FILES ${CMAKE_SOURCE_DIR}/dist/clicksmith.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/clicksmith-autostart.desktop
        DESTINATION ${CMAKE_INSTALL_SYSCONFDIR}/xdg/autostart RENAME clicksmith.desktop)
