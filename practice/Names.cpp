/*
 * Holds the meeting's words in constant tables and hands them out as spans, so callers read the
 * tables in place and nothing is copied. Words that depend on quality sit in rows, which tier
 * selects; those that depend on the breed sit in two tables chosen by a flag. Some chatter has
 * placeholders that Meeting::chatterLine fills in. The array sizes are written out by hand: too
 * many entries do not compile, but too few leave empty strings at the end that could be drawn as
 * blank names or lines.
 */
#include "Names.h"

#include <array>

namespace practice {

namespace {

// Names carry no "." and no ":", which the race card reads as the ends of a
// runner's number and name. A few use Windows-1252 letters on purpose.
constexpr std::array<std::string_view, 60> kHorses{
    "Thunder Biscuit", "Lady Marmalade", "Porridge Express", "Sir Trotsalot",
    "Midnight Teacup", "Gallant Gherkin", "Velvet Hurricane", "Old Faithful",
    "Pennywhistle", "Lord Haybale", "Silver Lantern", "Cobblestone Kate",
    "Rumble Tumble", "Duchess of Mud", "Blue Lightning", "Captain Carrot",
    "Wobbly Wellington", "Moonlight Sonata", "Galloping Gran", "Buttercup Blaze",
    "Noble Endeavour", "Hay Fever", "Fast Eddie", "Tea And Crumpets",
    "Mister Magnificent", "Four Left Feet", "Ma\xF1" "ana", "Sleepy Hollow",
    "Cr\xE8me Br\xFBl\xE9" "e", "Brave Biscuit", "Windrush", "Copper Kettle",
    "Storm Chaser", "Lazy Susan", "Ploughman's Lunch", "Golden Opportunity",
    "Not Today Thanks", "Prince of Puddles", "Whirlwind Wendy", "Apple Crumble",
    "Rocket Science", "Nearly There", "Bold Buccaneer", "Misty Morning",
    "Last Orders", "Fancy Footwork", "Grand Illusion", "Muddy Boots",
    "Daydream Believer", "Royal Flush", "Slow Coach", "Star of Corvenna",
    "Haystack Harry", "Jolly Roger", "Polka Dot", "Tiptoe Tim",
    "Cloud Nine", "Second Thoughts", "Naughty Nora", "Spring Clean",
};

// A comma left out between two names joins them into one and leaves an empty entry at the end,
// without a compile error. The escape in the "Snout" name needs no split because "o" is not a hex
// digit; a letter from a to f right after an escape would be read as part of it.
constexpr std::array<std::string_view, 40> kGreyhounds{
    "Swift Sausage", "Bolt From The Blue", "Zippy Zelda", "Rusty Rocket",
    "Lightning Lad", "Tailwind Tess", "Whippet Good", "Dash Hound",
    "Flying Flossie", "Brindle Blur", "Sock Thief", "Hare Today",
    "Gone Tomorrow", "Squeaky Toy", "Biscuit Bandit", "Moonbeam Molly",
    "Catch Me Later", "Ballistic Bob", "Nimble Nell", "Couch Potato",
    "Whoosh", "Misty Dash", "Patch The Pacer", "Fetch Quest",
    "Slipper Snatcher", "Velcro", "Spotty Dotty", "Comet Kid",
    "Zoom Zoom Zara", "Pocket Rocket", "Ruff Diamond", "Wagging Wendy",
    "Sir Barksalot", "Big Softie", "Nap Time", "Rapid Rover",
    "Lickety Split", "Se\xF1or Snout", "Tumbleweed Tom", "Gravy Train",
};

// Titles begin with a small "the" because the host says them in mid-sentence, as in "Race 3: the
// Teapot Trophy, 9 horses going to post."
constexpr std::array<std::string_view, 8> kHorseRaces{
    "the Lantern Stakes", "the Corvenna Gold Cup", "the Mudlark Handicap",
    "the Teapot Trophy", "the Fountain Square Derby", "the Moonlit Mile",
    "the Hayloft Chase", "the Grand Gallop",
};

// Two titles fewer than for horses, which makes this array a different type; raceTitles has to
// allow for that.
constexpr std::array<std::string_view, 6> kGreyhoundRaces{
    "the Sausage Sprint", "the Corvenna Collar", "the Moonbeam Dash",
    "the Squeaky Toy Stakes", "the Trapdoor Trophy", "the Whippet Cup",
};

// Index 0 is the hopeless, index 4 the wonderful.
constexpr std::array<std::array<std::string_view, 6>, 5> kHeadlines{{
    {"still looking for the finishing line",
     "faster to the feed bin than to the winning post",
     "has the pace of a sleepy tortoise", "thinks racing is a social occasion",
     "once lost a race to a hedge", "the bookie's best friend"},
    {"has seen better days, mostly from behind", "willing but not very able",
     "likes a run, prefers a rest", "a plodder with a big heart and short legs",
     "won once, by all accounts, in thick fog", "needs the others to stop for lunch"},
    {"an honest type who tries every time", "in with a shout on a good day",
     "runs well when the mood takes", "a steady performer with the odd good run",
     "could surprise a few if the others stumble", "nothing flashy, nothing foolish"},
    {"a classy sort with plenty in hand", "consistent, honest and improving",
     "ran a blinder last time out", "a serious contender on good going",
     "quick, keen and well schooled", "never far away at the finish"},
    {"a champion in the making and knows it",
     "wins without breaking a sweat",
     "the class of the field by a country mile", "fast, fit and fearless",
     "a superstar with a trophy cabinet to match", "the one they all have to beat"},
}};

// Rows run from hopeless to wonderful as in kHeadlines, so one quality picks a headline and
// remarks of the same mood. The double braces are needed: the outer pair is for std::array, the
// inner one for the plain array inside it.
constexpr std::array<std::array<std::string_view, 6>, 5> kRemarks{{
    {"Has finished last so often that the judge waves.",
     "Was overtaken by the starter's cart in the last race.",
     "Needs a map and a following wind.", "Running mainly for the exercise.",
     "Takes a nap at the halfway mark most days.",
     "Hopes to beat at least one runner, one day."},
    {"Last won when the bookie still had hair.", "Gets distracted by anything shiny.",
     "Starts well and then remembers a prior engagement.",
     "Has been known to stop and admire the view.",
     "The owner says the best is yet to come. Again.",
     "Enjoys the parade more than the race."},
    {"Runs best when nobody expects it.", "Some good efforts, some forgettable ones.",
     "Tends to hang about before making a move.", "A reliable sort, if never spectacular.",
     "The trainer is hopeful but says so quietly.",
     "Would like the going a little softer."},
    {"Placed in every start this season.", "Loves a fast pace and a big crowd.",
     "Was unlucky to be beaten a nose last time.", "Fitter than ever after a quiet month.",
     "The stable's quiet confidence says a lot.", "Sharp out of the start and keeps going."},
    {"Wins without being asked a question.",
     "The trainer says there is plenty more to come.",
     "Breeding to die for and the manners to match.",
     "Finishes races the way most runners start them.",
     "Has never been headed in the final stretch.",
     "Fans travel from three rooms away to watch."},
}};

// These must suit a champion and a plodder alike, as they are chosen without regard to quality.
// Form and results belong in kRemarks.
constexpr std::array<std::string_view, 5> kHorseAsides{
    "Owned by a syndicate of retired librarians.", "Favourite snack: a whole turnip.",
    "Named after the trainer's grandmother, who approves.",
    "Travels with a lucky horseshoe and a spare.", "Has a fan club of exactly one pony.",
};

// Kept apart from the horses' asides because they speak of hares, collars and the like, which
// would be wrong for a horse.
constexpr std::array<std::string_view, 5> kGreyhoundAsides{
    "Owned by a retired postman who holds no grudges.",
    "Favourite toy: a squeaky duck called Gerald.",
    "Once chased the hare all the way home to its box.",
    "Wears a lucky collar on race nights.", "Has a fan club at the local sausage shop.",
};

// A chatter line is the name, a colon and the words, so a colon inside a name would make it
// unclear where the name ends.
constexpr std::array<std::string_view, 8> kPlayers{
    "Lady Mae", "Grumbold", "Pip", "Zanzibar", "Mrs Haddock", "Boffin", "Clover", "Sir Reginald",
};

// Shown exactly as written: chatterLine replaces nothing here, so a placeholder would reach the
// chat window as it stands. "Nice hat, Pip." counts on Pip being in kPlayers, and since speaker
// and words are drawn separately, Pip may say it too.
constexpr std::array<std::string_view, 10> kSmallTalk{
    "Evening all!", "Anyone know if the fountain is working again?", "Nice hat, Pip.",
    "brb, kettle", "I've lost 300T and found a ghost, it's been a night.",
    "Who turned the sky purple?", "lol", "Is it my turn to buy the drinks?",
    "Woo! Racing night!", "My head is on backwards again.",
};

// Only "{host}" is filled in for these lines. They are also what the room falls back on when a tip
// is due but there is no runner to name yet.
constexpr std::array<std::string_view, 6> kTalkToHost{
    "{host}, how long till the off?", "Thanks {host}, that was fun!",
    "{host} is the best bookie in the world.", "Evening {host}!",
    "{host}, do you take IOUs?", "Go on {host}, give us a winner.",
};

// Only "{runner}" is filled in here, with any runner of the current race, so a "{host}" in a tip
// would be shown raw.
constexpr std::array<std::string_view, 5> kTips{
    "I've got 50T on {runner}, come on!", "{runner} looks a bit sleepy to me.",
    "Putting my shirt on {runner}.", "Anyone fancy {runner}? No? Just me then.",
    "My cat picked {runner}. My cat is never wrong.",
};

// Spoken under the lookalike's own name, with "{host}" replaced by the real host's name. A
// "{runner}" would not be filled in.
constexpr std::array<std::string_view, 3> kLookalikeTalk{
    "No, I'm not the bookie! Wrong name, folks.",
    "People keep ESPing me bets. I just send them back.",
    "Same letters, different job. {host} takes the bets.",
};

// Clamps a quality to a row from 0 to 4: 3 gives row 2, 0 gives row 0 and 9 gives row 4. Without
// the clamp, a quality of 0 would become -1 and then a huge index once cast to size_t. The rows
// and the bounds 1 and 5 must change together.
int tier(int quality)
{
    return quality < kHopeless ? 0 : quality > kWonderful ? 4 : quality - 1;
}

} // namespace

// The span points into a table that lives as long as the program, so callers may keep it, and its
// length follows the array's size.
Words horseNames() { return kHorses; }
Words greyhoundNames() { return kGreyhounds; }
// Each branch is converted to Words because arrays of 6 and 8 entries are different types, and the
// conditional needs one common type.
Words raceTitles(bool greyhounds) { return greyhounds ? Words(kGreyhoundRaces) : Words(kHorseRaces); }
// Gives the whole row of six for the quality, leaving the choice within it to the caller.
Words headlines(int quality) { return kHeadlines[static_cast<std::size_t>(tier(quality))]; }
Words remarks(int quality) { return kRemarks[static_cast<std::size_t>(tier(quality))]; }
// Both tables hold five entries now, but the conversion keeps this compiling if one of them grows.
Words asides(bool greyhounds) { return greyhounds ? Words(kGreyhoundAsides) : Words(kHorseAsides); }
Words players() { return kPlayers; }
Words smallTalk() { return kSmallTalk; }
Words talkToHost() { return kTalkToHost; }
Words tips() { return kTips; }
Words lookalikeTalk() { return kLookalikeTalk; }

} // namespace practice
