import QtQuick

// A choice with its explanation under it in the caption font.
Column {
    id: noted
    property var sections
    property var host
    property string section
    property bool menu: false
    property string note
    width: parent ? parent.width : 0
    spacing: 6
    Choice {
        sections: noted.sections
        section: noted.section
        menu: noted.menu
        onChosen: noted.host.tick++
    }
    SectionText {
        objectName: "note_" + noted.section
        visible: noted.note !== ""
        caption: true
        text: noted.note
    }
}
