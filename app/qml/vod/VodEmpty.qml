import QtQuick
import "../common"

// The empty and loading page of the film and series tabs: the loading icon over the progress
// text while a catalog loads, else the tab's empty text; centred in all the space it has.
Item {
    id: empty
    objectName: "vodEmpty"
    property var look
    property var pal
    // "vod" or "series"
    property string kind: "vod"
    // The progress text, empty when idle.
    property string busy

    Column {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, empty.width)
        spacing: 14
        AppIcon {
            objectName: "vodEmptyIcon"
            visible: empty.busy !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            key: "sy_yukleniyor"
            size: 36
            color: empty.pal.accentSoft
        }
        Text {
            objectName: "vodEmptyText"
            width: Math.min(implicitWidth, empty.width)
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: empty.busy !== "" ? empty.busy
                                    : (empty.look ? empty.look.text(empty.kind === "series" ? "Empty.SETS.s1"
                                                                                            : "Empty.SETS.title") : "")
            color: empty.pal.textSecondary
            font.pixelSize: 17
            font.weight: Font.Medium
        }
    }
}
