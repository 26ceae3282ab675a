import QtQuick
import QtQuick.Controls

// The one context menu of the live screen, made when it opens and gone when it closes.
// Entries are {key, text} or {text, lists: [{listId, text}]} for a submenu; a choice calls
// the handler with the entry (and the chosen list).
Item {
    id: host
    property var entries: []
    property var handler

    // A menu entry whose text is drawn as it is: the entries name channels and lists, which a
    // provider or a user may write with markup. Padded for the check and the submenu arrow as
    // the style pads its own label.
    component PlainItem: MenuItem {
        id: item
        contentItem: Text {
            readonly property real arrowPadding: item.subMenu && item.arrow ? item.arrow.width + item.spacing : 0
            readonly property real indicatorPadding: item.checkable && item.indicator ? item.indicator.width + item.spacing : 0
            leftPadding: !item.mirrored ? indicatorPadding : arrowPadding
            rightPadding: item.mirrored ? indicatorPadding : arrowPadding
            text: item.text
            textFormat: Text.PlainText
            font: item.font
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            color: item.highlighted ? item.palette.highlightedText : item.palette.text
        }
    }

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
            delegate: PlainItem {}
            onClosed: Qt.callLater(() => loader.active = false)
            Repeater {
                model: host.entries.filter(e => e.lists === undefined)
                PlainItem {
                    required property var modelData
                    text: modelData.text
                    onTriggered: host.handler(modelData, undefined)
                }
            }
            Instantiator {
                model: host.entries.filter(e => e.lists !== undefined)
                delegate: Menu {
                    id: sub
                    delegate: PlainItem {}
                    required property var modelData
                    title: modelData.text
                    Repeater {
                        model: sub.modelData.lists
                        PlainItem {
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
