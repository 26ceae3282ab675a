# The layer rules of core/ and app/ and their checks, kept apart from the build so that a test can run
# the check on a planted tree (cmake -P). The checks read PROJECT_SOURCE_DIR.

# Dependency order, lowest first: a folder may use only folders listed before it.
set(ONDREL_CORE_FOLDERS base text trace json prefs db net records lists vod catalog guide sources
    engine update health reports settings program search session model)

# The same rule one level down, for the folders split by topic: a sub-folder may include only
# sub-folders of its folder listed before it. ONDREL_<FOLDER>_ORDER, lowest first. A file at the
# folder's own root stands above all its sub-folders.
set(ONDREL_HEALTH_ORDER http netpath trace picture speed link connectivity stall recovery)
set(ONDREL_LISTS_ORDER groups naming index order)
set(ONDREL_SOURCES_ORDER http catchup m3u xtream panel sync)
set(ONDREL_REPORTS_ORDER text quality speed stall status report connection)
set(ONDREL_SESSION_ORDER channel overlay retry parts refusal copies player live vod)
set(ONDREL_MODEL_ORDER window vod)

# The folders of app/ that hold code, lowest first: a folder may include only app/ folders listed
# before it. Every app/ folder may use all of core/; core/ uses nothing of app/ or tests/.
set(ONDREL_APP_FOLDERS engine player health look update live model search vod vodview settings window)

# ondrel_folders_below(<order> <root> <folder> <out>): the folders that the list named <order>
# has before <folder>, into <out>; refuses a folder the order leaves out.
function(ondrel_folders_below order root name out)
  list(FIND ${order} ${name} rank)
  if(rank EQUAL -1)
    message(FATAL_ERROR "${root}/${name} is not in ${order}")
  endif()
  list(SUBLIST ${order} 0 ${rank} below)
  set(${out} ${below} PARENT_SCOPE)
endfunction()

# ondrel_layer_check(<folder> <file>): refuses, at configure time, an #include of a core folder
# that is not below <folder>, of a sibling sub-folder that is not below the file's own, and of
# anything in app/ or tests/.
function(ondrel_layer_check name file)
  list(FIND ONDREL_CORE_FOLDERS ${name} rank)
  list(SUBLIST ONDREL_CORE_FOLDERS 0 ${rank} below)
  string(TOUPPER "ONDREL_${name}_ORDER" order_var)
  set(own_sub "")
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/core/${name} ${file})
  if(relative MATCHES "^([a-z0-9]+)/")
    set(own_sub ${CMAKE_MATCH_1})
  endif()
  file(STRINGS ${file} includes REGEX "^#include \"(core/[a-z]+|app|tests)/")
  foreach(line IN LISTS includes)
    if(line MATCHES "^#include \"(app|tests)/")
      message(FATAL_ERROR "${file} includes ${CMAKE_MATCH_1}/, which core/ may not use")
    endif()
    string(REGEX REPLACE "^#include \"core/([a-z]+)/.*" "\\1" folder "${line}")
    if(NOT folder STREQUAL name)
      list(FIND below ${folder} found)
      list(FIND ONDREL_CORE_FOLDERS ${folder} known)
      if(found EQUAL -1 AND NOT known EQUAL -1)
        message(FATAL_ERROR "${file} includes core/${folder}/, which is not below core/${name}")
      endif()
    elseif(DEFINED ${order_var} AND line MATCHES "^#include \"core/${name}/([a-z0-9]+)/")
      set(sub ${CMAKE_MATCH_1})
      list(FIND ${order_var} ${sub} sub_rank)
      if(sub_rank EQUAL -1)
        message(FATAL_ERROR "${file} includes core/${name}/${sub}/, which ${order_var} leaves out")
      elseif(NOT sub STREQUAL own_sub AND NOT own_sub STREQUAL "")
        list(FIND ${order_var} "${own_sub}" own_rank)
        if(own_rank EQUAL -1 OR NOT sub_rank LESS own_rank)
          message(FATAL_ERROR "${file} includes core/${name}/${sub}/, which is not below core/${name}/${own_sub}")
        endif()
      endif()
    endif()
  endforeach()
endfunction()

# The player controller is app/engine's own: outside it no file reads the player, its library
# or its media through the controller, nor includes the controller's header.

# ondrel_engine_private_check(<file>): refuses, at configure time, a file of app/ outside
# app/engine that calls the controller's mp(), instance() or media(), or includes the
# controller's header.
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
  if(includes)
    message(FATAL_ERROR "${file} includes app/engine/PlayerController.h, which is private to app/engine")
  endif()
endfunction()

# ondrel_app_layer_check(<folder> <file>): refuses, at configure time, an #include of an app/
# folder that is not below <folder> in ONDREL_APP_FOLDERS.
function(ondrel_app_layer_check name file)
  ondrel_folders_below(ONDREL_APP_FOLDERS app ${name} below)
  file(STRINGS ${file} includes REGEX "^#include \"app/[a-z]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"app/([a-z]+)/.*" "\\1" folder "${line}")
    if(NOT folder STREQUAL name)
      list(FIND below ${folder} found)
      if(found EQUAL -1)
        message(FATAL_ERROR "${file} includes app/${folder}/, which is not below app/${name}")
      endif()
    endif()
  endforeach()
endfunction()
