import QtQuick

// The facts a support request needs, every value selectable, and the tip under them.
Column {
    id: info
    property var sections
    width: parent ? parent.width : 0
    spacing: 6
    Repeater {
        model: info.sections.infoRows()
        ValueRow {
            required property var modelData
            width: info.width
            label: modelData.label
            value: modelData.value
            mono: modelData.mono
        }
    }
    SectionText {
        caption: true
        text: info.sections.text("I18n.infoTip")
    }
}
