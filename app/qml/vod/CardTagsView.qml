import QtQuick

// The small tags in a poster's top-leading corner: the category chip, "CC" for a subtitled and
// "4K" for a 4K variant. Takes no space when there are none.
Row {
    id: tags
    objectName: "cardTags"
    property var look
    property string name
    property var category
    property int section: 1
    property bool showChip: true
    readonly property var entries: look ? look.cardTags(name, category === undefined ? null : category, section,
                                                        showChip) : []

    visible: entries.length > 0
    padding: entries.length > 0 ? 4 : 0
    spacing: 3

    Repeater {
        model: tags.entries
        Rectangle {
            required property var modelData
            objectName: "cardTag_" + modelData.kind
            width: label.implicitWidth + 10
            height: label.implicitHeight + 4
            radius: 4
            color: modelData.kind === "chip" ? Qt.rgba(0, 0, 0, 0.8)
                                             : (modelData.kind === "cc" ? "black" : Qt.rgba(245 / 255, 197 / 255, 24 / 255, 1))
            border.width: modelData.kind === "cc" ? 1 : 0
            border.color: "white"
            Text {
                id: label
                anchors.centerIn: parent
                text: modelData.text
                textFormat: Text.PlainText
                color: modelData.kind === "4k" ? "black" : "white"
                font.pixelSize: 11
                font.weight: Font.Medium
            }
        }
    }
}
