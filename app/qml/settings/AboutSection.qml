import QtQuick

// The version, the update check while the build has an update key, the maker's links and the
// playback library's credits. A link the build sets no address for is left out.
Column {
    id: about
    property var sections
    width: parent ? parent.width : 0
    spacing: 8
    SectionText {
        objectName: "versionLine"
        text: about.sections.versionLine()
    }
    SectionButton {
        objectName: "updateCheck"
        visible: about.sections.updateEnabled
        label: about.sections.text("I18n.updateCheckBtn")
        onClicked: about.sections.checkUpdate()
    }
    SectionText {
        text: about.sections.text("Ios.aboutIntro")
    }
    LinkButton {
        sections: about.sections
        title: about.sections.homeTitle()
        address: about.sections.address("home")
    }
    LinkButton {
        sections: about.sections
        title: about.sections.text("Ios.aboutPrivacy")
        address: about.sections.address("privacy")
    }
    LinkButton {
        sections: about.sections
        title: about.sections.text("Ios.aboutImprint")
        address: about.sections.address("imprint")
    }
    LinkButton {
        sections: about.sections
        title: about.sections.text("Ios.aboutContact") + ": " + about.sections.address("mail")
        address: about.sections.address("contact")
    }
    ValueRow {
        width: about.width
        label: about.sections.text("Ios.aboutOss")
        value: about.sections.credits()
    }
    SectionText {
        caption: true
        text: about.sections.text("Ios.aboutOssNote")
    }
    LinkButton {
        sections: about.sections
        title: about.sections.text("Ios.aboutSource")
        address: about.sections.address("source")
    }
}
