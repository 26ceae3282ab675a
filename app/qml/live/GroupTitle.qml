import QtQuick

// A group's title as two plain texts: the code part in the accent colour, then the rest.
// Provider texts are never read as markup.
Row {
    id: title
    property var title: ({})
    property color color: "white"
    property color accent: "white"
    property int pixelSize: 30
    // The widest the title may be; the rest of the text is cut with an ellipsis beyond it.
    property real maxWidth: 10000

    Text {
        id: code
        objectName: "titleCode"
        visible: text.length > 0
        text: title.title && title.title.code ? title.title.code : ""
        textFormat: Text.PlainText
        color: title.accent
        font.pixelSize: title.pixelSize
        font.weight: Font.Medium
    }
    Text {
        objectName: "titleRest"
        text: title.title && title.title.rest ? title.title.rest : ""
        textFormat: Text.PlainText
        color: title.color
        font.pixelSize: title.pixelSize
        font.weight: Font.Medium
        elide: Text.ElideRight
        width: Math.min(implicitWidth, Math.max(0, title.maxWidth - (code.visible ? code.width : 0)))
    }
}
