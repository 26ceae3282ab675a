import QtQuick

// A row of the account table and its separator: the list's name (a pill on playlist rows,
// filled while active), the expiry date 110 wide and the days left 60 wide. A tap anywhere
// on the row or its line picks it.
Column {
    id: row
    property var pal
    property bool head: false
    property bool active: false
    property real topGap: 0
    property string name
    property string date
    property string days
    signal tapped
    readonly property color lineColour: Qt.rgba(pal.accent.r, pal.accent.g, pal.accent.b, 34 / 255)

    Item {
        width: row.width
        height: row.topGap
    }
    Item {
        width: row.width
        height: Math.max(first.height, dateText.height) + (row.head ? 10 : 14)
        Item {
            id: first
            anchors.left: parent.left
            anchors.right: dateText.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            height: row.head ? headName.height : pill.height
            Text {
                id: headName
                textFormat: Text.PlainText
                visible: row.head
                width: parent.width
                text: row.head ? row.name : ""
                font.pixelSize: 13
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                horizontalAlignment: Text.AlignLeft
                color: Qt.rgba(1, 1, 1, 184 / 255)
            }
            Rectangle {
                id: pill
                objectName: row.head ? "" : "namePill"
                visible: !row.head
                width: Math.min(parent.width, pillText.implicitWidth + 16)
                height: pillText.implicitHeight + 10
                radius: 5
                color: row.active ? row.pal.accent : "transparent"
                border.width: 1
                border.color: row.active ? "transparent"
                                         : Qt.rgba(row.pal.accent.r, row.pal.accent.g, row.pal.accent.b, 0.4)
                Text {
                    id: pillText
                    textFormat: Text.PlainText
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 16
                    // A very long name is cut to one line; the date and days keep their widths.
                    text: row.head ? "" : row.name
                    elide: Text.ElideRight
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    horizontalAlignment: Text.AlignLeft
                    color: Qt.rgba(1, 1, 1, 242 / 255)
                }
            }
        }
        Text {
            id: dateText
            textFormat: Text.PlainText
            objectName: "rowDate"
            anchors.right: daysText.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 110
            text: row.date
            font.pixelSize: row.head ? 13 : 14
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            horizontalAlignment: Text.AlignLeft
            color: Qt.rgba(1, 1, 1, 184 / 255)
        }
        Text {
            id: daysText
            textFormat: Text.PlainText
            objectName: "rowDays"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 60
            text: row.days
            font.pixelSize: row.head ? 13 : 14
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            horizontalAlignment: Text.AlignRight
            color: Qt.rgba(1, 1, 1, 184 / 255)
        }
        MouseArea {
            anchors.fill: parent
            enabled: !row.head
            onClicked: row.tapped()
        }
    }
    Rectangle {
        width: row.width
        height: 1
        color: row.lineColour
        MouseArea {
            anchors.fill: parent
            anchors.margins: -2
            enabled: !row.head
            onClicked: row.tapped()
        }
    }
}
