# The layer checks of core/ and app/ on a planted tree: every back-include is refused with a
# FATAL_ERROR that names it, and an include of a lower layer passes. Run with
#   cmake -DONDREL_SOURCE_DIR=<repository> -DLAYER_TREE=<scratch folder> -P LayerCheckTest.cmake
# The script calls itself with CHECK_ROOT (core, app, or engine for the player controller's check of an app/ file), CHECK_FOLDER and CHECK_FILE set to run
# one check in a child, so a FATAL_ERROR ends only that child.
cmake_minimum_required(VERSION 3.25)

include(${ONDREL_SOURCE_DIR}/cmake/LayerCheck.cmake)

if(DEFINED CHECK_FILE)
  set(PROJECT_SOURCE_DIR ${LAYER_TREE})
  if(CHECK_ROOT STREQUAL "engine")
    ondrel_engine_private_check(${CHECK_FILE})
  elseif(CHECK_ROOT STREQUAL "app")
    ondrel_app_layer_check(${CHECK_FOLDER} ${CHECK_FILE})
  else()
    ondrel_layer_check(${CHECK_FOLDER} ${CHECK_FILE})
  endif()
  return()
endif()

file(REMOVE_RECURSE ${LAYER_TREE})

set(failures 0)

# planted_text(<core, app or engine> <folder> <file below the root> <its text>
#              <expected message, or PASS>); the engine check's files lie below app/.
function(planted_text root folder file text expected)
  if(root STREQUAL "engine")
    set(path ${LAYER_TREE}/app/${file})
  else()
    set(path ${LAYER_TREE}/${root}/${file})
  endif()
  file(WRITE ${path} "${text}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DONDREL_SOURCE_DIR=${ONDREL_SOURCE_DIR} -DLAYER_TREE=${LAYER_TREE}
            -DCHECK_ROOT=${root} -DCHECK_FOLDER=${folder} -DCHECK_FILE=${path} -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(expected STREQUAL "PASS")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "${root}/${file} was refused:\n${output}")
      math(EXPR failures "${failures} + 1")
    endif()
  else()
    # CMake wraps the lines of a message.
    string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
    string(FIND "${flat}" "${expected}" at)
    if(result EQUAL 0 OR at EQUAL -1 OR NOT output MATCHES "CMake Error")
      message(SEND_ERROR "${root}/${file}: expected a FATAL_ERROR with "
                         "\"${expected}\", got result ${result}:\n${output}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# planted_case(<core or app> <folder> <file below the root> <included header>
#              <expected message, or PASS>)
function(planted_case root folder file header expected)
  planted_text(${root} ${folder} ${file} "#pragma once\n\n#include \"${header}\"\n" "${expected}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# A function, not a macro: the planted texts hold semicolons.
function(engine_case file text expected)
  planted_text(engine - ${file} "${text}" "${expected}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

macro(layer_case)
  planted_case(core ${ARGV})
endmacro()

macro(app_layer_case)
  planted_case(app ${ARGV})
endmacro()

# A folder may not include a folder above it, nor a sub-folder one above its own.
layer_case(base base/Planted.h core/health/Health.h "includes core/health/, which is not below core/base")
layer_case(lists lists/naming/Planted.h core/lists/order/ManageOrder.h
           "includes core/lists/order/, which is not below core/lists/naming")
layer_case(sources sources/m3u/Planted.h core/sources/xtream/XtreamClient.h
           "includes core/sources/xtream/, which is not below core/sources/m3u")
layer_case(sources sources/http/Planted.h core/sources/catchup/ArchiveRule.h
           "includes core/sources/catchup/, which is not below core/sources/http")
layer_case(session session/channel/Planted.h core/session/live/LiveSession.h
           "includes core/session/live/, which is not below core/session/channel")
layer_case(reports reports/text/Planted.h core/reports/report/ReportKind.h
           "includes core/reports/report/, which is not below core/reports/text")
layer_case(model model/window/Planted.h core/model/vod/VodModel.h
           "includes core/model/vod/, which is not below core/model/window")
# A sub-folder left out of its folder's order is refused, even from the folder's root.
layer_case(session session/Planted.h core/session/newtopic/Rule.h
           "includes core/session/newtopic/, which ONDREL_SESSION_ORDER leaves out")
# core/ uses nothing of the program or of the tests.
layer_case(base base/FromApp.h app/engine/QtTimerSource.h "includes app/, which core/ may not use")
layer_case(session session/FromTests.h tests/support/ManualClock.h "includes tests/, which core/ may not use")
# An app/ folder may not include one above it, nor be left out of the order.
app_layer_case(engine engine/Planted.h app/model/AppModel.h "includes app/model/, which is not below app/engine")
app_layer_case(live live/Planted.h app/window/App.h "includes app/window/, which is not below app/live")
app_layer_case(newscreen newscreen/Planted.h core/base/Clock.h "app/newscreen is not in ONDREL_APP_FOLDERS")

# The same includes the other way round are sound.
layer_case(health health/Planted.h core/base/Paths.h PASS)
layer_case(lists lists/order/Planted.h core/lists/naming/ChannelTitle.h PASS)
layer_case(sources sources/xtream/Planted.h core/sources/m3u/M3UParser.h PASS)
layer_case(sources sources/m3u/Sibling.h core/sources/m3u/M3UText.h PASS)
layer_case(session session/vod/Planted.h core/session/player/PlayerSession.h PASS)
layer_case(reports reports/connection/Planted.h core/reports/stall/SentenceGate.h PASS)
# A file at a folder's root stands above its sub-folders.
layer_case(model model/Planted.h core/model/vod/VodModel.h PASS)
app_layer_case(model model/Planted.h app/engine/QtTimerSource.h PASS)
app_layer_case(window window/Planted.h app/model/AppModel.h PASS)
app_layer_case(live live/Sibling.h app/live/OverlayRules.h PASS)

# Outside app/engine nothing reads the player through the controller nor includes its header;
# inside app/engine both are its own business.
engine_case(settings/Planted.cpp "void f(Pc* pc) { libvlc_x(pc->mp()); }\n" "reads the player past the engine")
engine_case(model/Planted.cpp "void f(Pc& pc) { use(pc.media()); }\n" "reads the player past the engine")
engine_case(update/Planted.cpp "void f(Pc& pc) { use(pc.instance()); }\n" "reads the player past the engine")
engine_case(live/Planted.h "#pragma once\n\n#include \"app/engine/PlayerController.h\"\n"
            "includes app/engine/PlayerController.h, which is private to app/engine")
engine_case(engine/Planted.cpp "#include \"app/engine/PlayerController.h\"\nvoid f(Pc& pc) { use(pc.mp()); }\n" PASS)
# The model, the settings page and the start film reach the player through the engine.
engine_case(settings/AppSettingsSource.cpp "#include \"app/engine/PlayerController.h\"\n"
            "includes app/engine/PlayerController.h, which is private to app/engine")
engine_case(model/AppModel.h "#pragma once\n\n#include \"app/engine/PlayerController.h\"\n"
            "includes app/engine/PlayerController.h, which is private to app/engine")
engine_case(update/StartFilm.h "#pragma once\n\n#include \"app/engine/PlayerController.h\"\n"
            "includes app/engine/PlayerController.h, which is private to app/engine")
engine_case(settings/Planted.cpp "void f() { QCoreApplication::instance(); }\n" PASS)

file(REMOVE_RECURSE ${LAYER_TREE})
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layer check case(s) failed")
endif()
