import QtQuick

// Reports the rectangle it fills in the shell's coordinates on every layout change, and the
// zero rectangle when it goes, so the shell draws the video there or parks it.
Item {
    id: probe
    objectName: "previewProbe"
    property var shellState

    function shellRoot() {
        let item = probe
        while (item && item.objectName !== "shell")
            item = item.parent
        return item
    }
    function report() {
        const root = shellRoot()
        if (!root || !probe.shellState || probe.width <= 0 || probe.height <= 0)
            return
        const r = probe.mapToItem(root, 0, 0, probe.width, probe.height)
        probe.shellState.previewRect = Qt.rect(r.x, r.y, r.width, r.height)
    }
    // Later in the same turn than the going preview's zero report.
    function later() {
        Qt.callLater(probe.report)
    }

    onWidthChanged: later()
    onHeightChanged: later()
    onXChanged: later()
    onYChanged: later()
    Connections {
        target: probe.shellState
        function onVideoChanged() {
            probe.later()
        }
    }
    Component.onCompleted: later()
    Component.onDestruction: {
        if (probe.shellState)
            probe.shellState.previewRect = Qt.rect(0, 0, 0, 0)
    }
}
