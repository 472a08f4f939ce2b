# Copies the plug-in into the user's GIMP 2.10 plug-in folder, which GIMP
# reads from $XDG_CONFIG_HOME (else ~/.config).
if(DEFINED ENV{XDG_CONFIG_HOME} AND NOT "$ENV{XDG_CONFIG_HOME}" STREQUAL "")
  set(config "$ENV{XDG_CONFIG_HOME}")
else()
  set(config "$ENV{HOME}/.config")
endif()
set(folder "${config}/GIMP/2.10/plug-ins/send-to-zolleta")
file(MAKE_DIRECTORY "${folder}")
file(COPY "${PLUGIN}" DESTINATION "${folder}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
message(STATUS "GIMP's \"File > Send to Zolleta\" is in ${folder}; restart GIMP to see it")
