import QtQuick
import QtQuick.Controls
import "../common"

// The connection-report sheet: title, check rings, the finding, the support line and the
// buttons at the trailing edge. Dragged down by more than 90 points it closes; a shorter drag
// springs back. It follows the surrounding layout direction.
Item {
    id: view
    objectName: "report.box"
    // A ReportBoxViewModel: the content and the sheet's state.
    property var box
    // The colour scheme.
    property var pal

    readonly property color dim: Qt.rgba(1, 1, 1, 184 / 255)
    readonly property color bright: Qt.rgba(1, 1, 1, 242 / 255)

    implicitHeight: sheet.height
    height: implicitHeight

    Component.onCompleted: view.box.shown()

    DragHandler {
        id: dragger
        objectName: "reportDrag"
        target: null
        xAxis.enabled: false
        dragThreshold: 10
        onTranslationChanged: if (active) view.box.dragMoved(translation.y)
        onActiveChanged: if (!active) view.box.dragEnded(translation.y)
    }

    Item {
        id: sheet
        objectName: "reportSheet"
        width: view.width
        height: stack.implicitHeight + 20 + 32
        y: view.box.offset
        Behavior on y {
            enabled: !view.box.dragging
            NumberAnimation { duration: 350; easing.type: Easing.OutCubic }
        }

        TopRounded {
            anchors.fill: parent
            r: 28
            fillColor: view.pal.panel
            strokeColor: view.pal.header
            strokeWidth: 2
        }

        Column {
            id: stack
            x: 40
            y: 20
            width: sheet.width - 80

            Item {
                width: stack.width
                height: 8 + 20
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 96
                    height: 8
                    radius: 4
                    color: view.pal.header
                }
            }

            Text {
                textFormat: Text.PlainText
                objectName: "reportTitle"
                width: stack.width
                horizontalAlignment: Text.AlignLeft
                text: view.box.title
                color: view.dim
                font.pixelSize: 26
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            Item { width: 1; height: 18 }

            Row {
                objectName: "report.rings"
                anchors.left: parent.left
                Repeater {
                    model: view.box.rings
                    Row {
                        id: pair
                        required property var modelData
                        required property int index
                        Text {
                            textFormat: Text.PlainText
                            visible: pair.index > 0
                            anchors.verticalCenter: parent.verticalCenter
                            text: "  ·  "
                            color: view.dim
                            font.pixelSize: 28
                        }
                        AppIcon {
                            objectName: "ringIcon"
                            anchors.verticalCenter: parent.verticalCenter
                            key: pair.modelData.icon
                            size: 40
                            color: pair.modelData.tint
                        }
                        Item { width: 12; height: 1 }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "ringLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: pair.modelData.label
                            color: view.bright
                            font.pixelSize: 28
                            font.weight: Font.Medium
                        }
                    }
                }
            }
            Item { width: 1; height: 22 }

            Text {
                textFormat: Text.PlainText
                objectName: "report.sentence"
                width: stack.width
                horizontalAlignment: Text.AlignLeft
                text: view.box.sentence
                color: view.bright
                font.pixelSize: 30
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }

            Item { width: 1; height: 18; visible: view.box.hasSupport }
            Text {
                textFormat: Text.PlainText
                objectName: "reportSupport"
                visible: view.box.hasSupport
                width: stack.width
                horizontalAlignment: Text.AlignLeft
                text: view.box.support
                color: view.dim
                opacity: 0.7
                font.pixelSize: 22
                wrapMode: Text.Wrap
            }

            Item { width: 1; height: 26 }

            SheetButtonRow {
                objectName: "reportButtons"
                width: stack.width
                spacing: 20

                SheetButton {
                    objectName: "reportShare"
                    visible: view.box.shareShown
                    pal: view.pal
                    text: view.box.shareLabel
                    onClicked: Qt.openUrlExternally(view.box.shareUrl)
                }
                SheetButton {
                    objectName: "report.more"
                    visible: view.box.moreShown
                    pal: view.pal
                    text: view.box.moreLabel
                    enabled: !view.box.moreRunning
                    opacity: view.box.moreRunning ? 0.6 : 1
                    onClicked: view.box.pressMore()
                }
                SheetButton {
                    objectName: "report.off"
                    pal: view.pal
                    text: view.box.offButton
                    onClicked: view.box.pressOff()
                }
                SheetButton {
                    objectName: "report.ok"
                    primary: true
                    pal: view.pal
                    text: "OK"
                    minimumWidth: 160
                    onClicked: view.box.pressOk()
                }
            }
        }
    }

    ReportOffDialog {
        box: view.box
        pal: view.pal
        rightToLeft: view.LayoutMirroring.enabled
    }
}
