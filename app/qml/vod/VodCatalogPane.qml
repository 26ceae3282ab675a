import QtQuick
import "../live"

// The browsing pane of a films or series tab: the category column at the leading edge and
// the hero band over the poster grid beside it, or the empty page when the browse model has
// nothing; its toast floats over both. All list state lives in the browse model.
Item {
    id: pane
    objectName: "vodCatalogPane"
    property var vm
    property var cat
    property var pal
    property var look
    property var pinAsk
    readonly property bool series: vm && vm.kind === "series"

    VodEmpty {
        anchors.fill: parent
        visible: pane.vm.empty
        look: pane.look
        pal: pane.pal
        kind: pane.vm.kind
        busy: ""
    }
    Item {
        anchors.fill: parent
        visible: !pane.vm.empty

        Rectangle {
            id: columnBack
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 300
            color: pane.pal.panel
            CategoryColumn {
                anchors.fill: parent
                vm: pane.vm
                cat: pane.cat
                pal: pane.pal
                look: pane.look
                menu: contextMenu
            }
        }
        BrowseColumn {
            anchors.left: columnBack.right
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            vm: pane.vm
            cat: pane.cat
            pal: pane.pal
            look: pane.look
        }
    }
    VodToast {
        text: pane.vm.toast
        pal: pane.pal
    }
    ContextMenu {
        id: contextMenu
        anchors.fill: parent
    }

    // The browse model asks for the PIN: answered one turn later, through the program's own
    // PIN check, so the model's change is complete before the request is cleared.
    Connections {
        target: pane.vm
        function onChanged() {
            if (pane.vm.pinPrompt)
                Qt.callLater(pane.answerPin)
        }
    }
    function answerPin() {
        if (!vm.pinPrompt)
            return
        vm.pinPrompt = false
        const browse = vm
        pinAsk.ask(() => browse.unlock())
    }
}
