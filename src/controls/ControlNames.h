// What each control the code looks up is, under the objectName it carries.
// The objectNames are the old form's and stay as they are: players' tools
// and the tests find the controls by them, so the code names them here once
// by what they are and uses these names everywhere else.
#pragma once

namespace card::controlName {

// The main window, and its controls.
inline constexpr char kMainWindow[] = "DazaRovu";
inline constexpr char kAmountField[] = "BetAmount";
inline constexpr char kAmountCaption[] = "AmountLabel(0)"; // pressed for a quick stake
inline constexpr char kRunnerField[] = "HorseToBack";
inline constexpr char kRunnerCaption[] = "Label1(1)";
inline constexpr char kBetTypeField[] = "BetType";
inline constexpr char kBetTypeCaption[] = "Label1(2)";
inline constexpr char kAddButton[] = "AddBets";
inline constexpr char kBetList[] = "BetList";
inline constexpr char kDeleteButton[] = "DeleteBet";
inline constexpr char kClearButton[] = "ClearBet";
inline constexpr char kSendButton[] = "SendBet";
inline constexpr char kTotalCaption[] = "Label2";
inline constexpr char kTotalFigure[] = "TotalBet";
inline constexpr char kHostCaption[] = "Label3";
inline constexpr char kHostField[] = "HostName";
inline constexpr char kGetRunnersButton[] = "GetRunners";
inline constexpr char kHelpButton[] = "Help";
inline constexpr char kRulesButton[] = "Command1";
inline constexpr char kRulesText[] = "Text1";
inline constexpr char kOnTopBox[] = "StayOnTop";
inline constexpr char kFollowBox[] = "FollowListing"; // keep reading the chat until the host is ready
inline constexpr char kShownRunner[] = "ThisHorse";  // the caption of the runner last clicked
inline constexpr char kRunnerDetails[] = "FormDisp"; // its description and form guide

// The help window and the about window.
inline constexpr char kHelpAboutButton[] = "AboutMe";
inline constexpr char kHelpOkButton[] = "Command1";
inline constexpr char kAboutPicture[] = "Image1";
inline constexpr char kAboutOkButton[] = "Command1";
inline constexpr char kAboutFolderButton[] = "OpenCardFolder"; // opens the folder of the player's files

} // namespace card::controlName
