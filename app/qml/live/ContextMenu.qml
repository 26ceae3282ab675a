import QtQuick
import QtQuick.Controls

// The one context menu of the live screen, made when it opens and gone when it closes.
// Entries are {key, text} or {text, lists: [{listId, text}]} for a submenu; a choice calls
// the handler with the entry (and the chosen list).
Item {
    id: host
    property var entries: []
    property var handler

    function show(entries, handler) {
        host.entries = entries
        host.handler = handler
        loader.active = true
        loader.item.popup()
    }

    Loader {
        id: loader
        active: false
        sourceComponent: Menu {
            id: menu
            objectName: "liveContextMenu"
            onClosed: Qt.callLater(() => loader.active = false)
            Repeater {
                model: host.entries.filter(e => e.lists === undefined)
                MenuItem {
                    required property var modelData
                    text: modelData.text
                    onTriggered: host.handler(modelData, undefined)
                }
            }
            Instantiator {
                model: host.entries.filter(e => e.lists !== undefined)
                delegate: Menu {
                    id: sub
                    required property var modelData
                    title: modelData.text
                    Repeater {
                        model: sub.modelData.lists
                        MenuItem {
                            required property var modelData
                            text: modelData.text
                            onTriggered: host.handler(sub.modelData, modelData)
                        }
                    }
                }
                onObjectAdded: (index, object) => menu.addMenu(object)
                onObjectRemoved: (index, object) => menu.removeMenu(object)
            }
        }
    }
}
