import QtQuick

// A measured speed against the network's usual speeds: the track from the lowest to the
// highest usual figure, the usual middle range as a bright band, the median as a dark tick,
// a round marker for the figure and three labels under it. In a right-to-left layout the
// strip runs from the right.
Item {
    id: view
    objectName: "card.strip"
    // A SpeedStripViewModel.
    property var strip

    width: 720
    height: 100

    Item {
        id: area
        anchors.centerIn: parent
        width: parent.width
        height: parent.height

        readonly property real w: width
        readonly property bool mirrored: view.LayoutMirroring.enabled
        // A layer at `x` from the strip's start, `size` wide, as an x from the left.
        function place(x, size) {
            return mirrored ? w - x - size : x
        }

        Rectangle {
            objectName: "track"
            x: 0
            y: 16
            width: area.w
            height: 18
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.25)
        }
        Rectangle {
            objectName: "band"
            readonly property real start: view.strip.bandStart * area.w
            x: area.place(start, width)
            y: 16
            width: Math.max((view.strip.bandEnd - view.strip.bandStart) * area.w, 6)
            height: 18
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.9)
        }
        Rectangle {
            objectName: "medianTick"
            x: area.place(view.strip.median * area.w - 2, width)
            y: 16
            width: 4
            height: 18
            color: "black"
        }
        Rectangle {
            objectName: "markerRing"
            x: area.place(view.strip.marker * area.w - 25, width)
            y: 0
            width: 50
            height: 50
            radius: 25
            color: "black"
        }
        Rectangle {
            objectName: "marker"
            x: area.place(view.strip.marker * area.w - 22, width)
            y: 3
            width: 44
            height: 44
            radius: 22
            color: "white"
        }
        Text {
            textFormat: Text.PlainText
            objectName: "minLabel"
            x: area.place(0, width)
            y: 62
            text: view.strip.minText
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 26
        }
        Text {
            textFormat: Text.PlainText
            objectName: "usualLabel"
            x: area.place(view.strip.usualCentre * area.w - 120, width)
            y: 62
            width: 240
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.NoWrap
            text: view.strip.usualText
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 26
        }
        Text {
            textFormat: Text.PlainText
            objectName: "maxLabel"
            x: 0
            y: 62
            width: area.w
            // Set, so that it follows the layout's direction rather than the text's.
            horizontalAlignment: Text.AlignRight
            text: view.strip.maxText
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 26
        }
    }
}
