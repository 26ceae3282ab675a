# The layer rules of core/ and their check, kept apart from the build so that a test can run
# the check on a planted tree (cmake -P). ondrel_layer_check reads PROJECT_SOURCE_DIR.

# Dependency order, lowest first: a folder may use only folders listed before it.
set(ONDREL_CORE_FOLDERS base text trace json prefs db net records lists vod catalog guide sources
    engine update health reports settings program search session model)

# The same rule one level down, for the folders split by topic: a sub-folder may include only
# sub-folders of its folder listed before it. ONDREL_<FOLDER>_ORDER, lowest first.
set(ONDREL_HEALTH_ORDER http netpath trace picture speed link connectivity stall recovery)
set(ONDREL_LISTS_ORDER groups naming index order)
set(ONDREL_SOURCES_ORDER http catchup m3u xtream panel sync)

# ondrel_layer_check(<folder> <file>): refuses, at configure time, an #include of a core folder
# that is not below <folder>, and of a sibling sub-folder that is not below the file's own.
function(ondrel_layer_check name file)
  list(FIND ONDREL_CORE_FOLDERS ${name} rank)
  list(SUBLIST ONDREL_CORE_FOLDERS 0 ${rank} below)
  string(TOUPPER "ONDREL_${name}_ORDER" order_var)
  set(own_sub "")
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/core/${name} ${file})
  if(relative MATCHES "^([a-z0-9]+)/")
    set(own_sub ${CMAKE_MATCH_1})
  endif()
  file(STRINGS ${file} includes REGEX "^#include \"core/[a-z]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"core/([a-z]+)/.*" "\\1" folder "${line}")
    if(NOT folder STREQUAL name)
      list(FIND below ${folder} found)
      list(FIND ONDREL_CORE_FOLDERS ${folder} known)
      if(found EQUAL -1 AND NOT known EQUAL -1)
        message(FATAL_ERROR "${file} includes core/${folder}/, which is not below core/${name}")
      endif()
    elseif(DEFINED ${order_var} AND line MATCHES "^#include \"core/${name}/([a-z0-9]+)/")
      set(sub ${CMAKE_MATCH_1})
      if(NOT sub STREQUAL own_sub)
        list(FIND ${order_var} ${sub} sub_rank)
        list(FIND ${order_var} "${own_sub}" own_rank)
        if(sub_rank EQUAL -1 OR own_rank EQUAL -1 OR NOT sub_rank LESS own_rank)
          message(FATAL_ERROR "${file} includes core/${name}/${sub}/, which is not below core/${name}/${own_sub}")
        endif()
      endif()
    endif()
  endforeach()
endfunction()

# The player controller is app/engine's own: outside it no file reads the player, its library
# or its media through the controller, and only the files listed here, which still hold the
# controller itself, include its header.
set(ONDREL_CONTROLLER_HOLDERS app/model/AppModel.h app/window/ModelInput.cpp app/window/KanitWindow.cpp
    app/update/VlcFilmPlayer.cpp app/update/StartFilm.h app/live/PlayerTracks.cpp)

# ondrel_engine_private_check(<file>): refuses, at configure time, a file of app/ outside
# app/engine that calls the controller's mp(), instance() or media(), or includes the
# controller's header without being one of ONDREL_CONTROLLER_HOLDERS.
function(ondrel_engine_private_check file)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${file})
  if(NOT relative MATCHES "^app/" OR relative MATCHES "^app/engine/")
    return()
  endif()
  file(STRINGS ${file} reads REGEX "(\\.|->)(mp|instance|media)\\(\\)")
  if(reads)
    message(FATAL_ERROR "${file} reads the player past the engine: ${reads}")
  endif()
  file(STRINGS ${file} includes REGEX "^#include \"app/engine/PlayerController\\.h\"")
  if(includes AND NOT relative IN_LIST ONDREL_CONTROLLER_HOLDERS)
    message(FATAL_ERROR "${file} includes app/engine/PlayerController.h, which is private to app/engine")
  endif()
endfunction()
