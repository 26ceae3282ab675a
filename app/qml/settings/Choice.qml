import QtQuick
import QtQuick.Controls

// A choice of a section as radio buttons, or as a pop-up menu with `menu`. The option whose
// value is in force is marked; none when no option holds it. A choice stores the value and
// then asks the page to be built anew, which reads it back.
Item {
    id: choice
    property var sections
    property string section
    property bool menu: false
    readonly property var options: sections.options(section)
    readonly property int selected: sections.selectedIndex(section)
    signal chosen
    width: parent ? parent.width : 0
    implicitHeight: menu ? box.implicitHeight : radios.implicitHeight
    height: implicitHeight

    function pick(value) {
        sections.choose(section, value);
        chosen();
    }

    Column {
        id: radios
        visible: !choice.menu
        width: parent.width
        Repeater {
            model: choice.menu ? [] : choice.options
            RadioButton {
                id: radio
                required property var modelData
                required property int index
                objectName: "option_" + choice.section + "_" + modelData.value
                width: radios.width
                text: modelData.label
                checked: index === choice.selected
                autoExclusive: false
                contentItem: ControlLabel {
                    control: radio
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                }
                onClicked: choice.pick(modelData.value)
            }
        }
    }
    ComboBox {
        id: box
        objectName: "menu_" + choice.section
        visible: choice.menu
        width: Math.min(280, choice.width)
        model: choice.menu ? choice.options : []
        textRole: "label"
        currentIndex: choice.selected
        displayText: currentIndex < 0 ? "" : currentText
        onActivated: index => choice.pick(choice.options[index].value)
    }
}
