/*
 * Holds the raw tables that country, region, language and category words are matched against: four
 * UTF-16 texts and a set of word lists. The texts are plain character constants that must be split
 * before use, each with its own layout, while the lists sit in functions that build a vector on
 * the first call and hand out the same one afterwards. Nothing here folds case, strips accents or
 * normalises, so an entry has to be typed in the form its table uses. The tables overlap on
 * purpose-neutral terms only, meaning one word may sit in several of them, and a change to one
 * usually calls for a look at the others.
 */
#include "core/lists/groups/GroupData.h"

// The fixed vocabulary of the group decoder. Order matters where a lookup keeps the first entry.
namespace ondrel::GroupData {

// Codes are separated by single spaces, and each literal ends in a space because adjacent literals
// are joined with nothing between them: without it, BF and BG would fuse into BFBG. XK, EN, UK, EX
// and YU follow the alphabetical run. The set differs from ENGLISH_NAMES_TEXT: EN, UK, EX and YU
// have no name there, while AQ, BV, GS, HM, IO, TF and UM have a name but are not listed here. The
// extern declarations in the header give these const pointers external linkage, so the include
// above must stay.
const char16_t* const ISO2_TEXT = u"AD AE AF AG AI AL AM AO AR AS AT AU AW AX AZ BA BB BD BE BF "
                                  u"BG BH BI BJ BL BM BN BO BQ BR BS BT BW BY BZ CA CC CD CF CG "
                                  u"CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM DO DZ "
                                  u"EC EE EG EH ER ES ET FI FJ FK FM FO FR GA GB GD GE GF GG GH "
                                  u"GI GL GM GN GP GQ GR GT GU GW GY HK HN HR HT HU ID IE IL IM "
                                  u"IN IQ IR IS IT JE JM JO JP KE KG KH KI KM KN KP KR KW KY KZ "
                                  u"LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML "
                                  u"MM MN MO MP MQ MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI "
                                  u"NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM PN PR PS PT PW "
                                  u"PY QA RE RO RS RU RW SA SB SC SE SG SH SI SJ SK SL SM SN SO "
                                  u"SR SS ST SV SX SY SZ TC TD TG TH TJ TK TL TM TN TO TR TT TW "
                                  u"TZ UA UG US UY UZ VA VC VE VG VI VN VU WF WS YE YT ZA ZM ZW "
                                  u"XK EN UK EX YU ";

// Each comma-separated entry is an alias, a space and a two-letter code. Line breaks come after a
// comma, so a split on commas alone yields a newline in front of MLT MT, and the closing comma
// leaves a last piece holding only a newline; entries need trimming and blanks skipping. Position
// carries meaning: NZL NZ ends the alpha-3 run and CHI CL starts the sporting abbreviations, so a
// new alpha-3 code belongs before CHI. PAN, SVK and MAR occur in both runs with the same target,
// so it makes no difference which copy wins. ENG, SCO, WAL, NIR and UK all lead to GB.
const char16_t* const ALIASES_TEXT =
    u"USA US, MEX MX, PAN PA, NIC NI, HND HN, SLV SV, GTM GT, CHL CL, DOM DO, CRI CR,\n"
    u"BRA BR, PRT PT, ESP ES, HRV HR, ARG AR, COL CO, PER PE, VEN VE, ECU EC, BOL BO,\n"
    u"URY UY, PRY PY, CUB CU, PRI PR, JAM JM, CAN CA, DEU DE, FRA FR, ITA IT, GBR GB,\n"
    u"IRL IE, NLD NL, BEL BE, CHE CH, AUT AT, LUX LU, DNK DK, SWE SE, NOR NO, FIN FI,\n"
    u"ISL IS, POL PL, CZE CZ, SVK SK, HUN HU, ROU RO, BGR BG, GRC GR, TUR TR, CYP CY,\n"
    u"MLT MT, EST EE, LVA LV, LTU LT, RUS RU, UKR UA, BLR BY, MDA MD, GEO GE, ARM AM,\n"
    u"AZE AZ, KAZ KZ, SRB RS, BIH BA, MKD MK, SVN SI, ALB AL, MNE ME, ISR IL, SAU SA,\n"
    u"ARE AE, QAT QA, KWT KW, BHR BH, OMN OM, JOR JO, LBN LB, SYR SY, IRQ IQ, IRN IR,\n"
    u"EGY EG, MAR MA, TUN TN, DZA DZ, LBY LY, NGA NG, GHA GH, SEN SN, CMR CM, CIV CI,\n"
    u"ZAF ZA, KEN KE, ETH ET, IND IN, PAK PK, BGD BD, LKA LK, AFG AF, CHN CN, JPN JP,\n"
    u"KOR KR, THA TH, VNM VN, IDN ID, MYS MY, SGP SG, PHL PH, AUS AU, NZL NZ, CHI CL,\n"
    u"SAL SV, GUA GT, HON HN, CRO HR, GER DE, NED NL, HOL NL, SUI CH, POR PT, URU UY,\n"
    u"PAR PY, RSA ZA, KSA SA, UAE AE, ENG GB, SCO GB, WAL GB, NIR GB, DEN DK, GRE GR,\n"
    u"BUL BG, ROM RO, CZR CZ, SLO SI, SVK SK, ALG DZ, MAR MA, CRC CR, PUR PR, ESA SV,\n"
    u"PAN PA, COS CR, RD DO, EUA US, UK GB,\n";

// One row per line: a code, a colon, then words split by commas. Words may contain spaces, as in
// costa rica, so a space is no separator. Codes repeat: KW first has kuwait, kuveyt, koweit and
// later a row in Arabic script, so rows of one code must be merged, not replaced. Long rows run
// over two literals, with the newline only at the end of the second; the space closing the first
// can lie inside a name, as in paesi bassi, which would otherwise become paesibassi. The word uk
// has its own row under UK, although ALIASES_TEXT turns UK into GB.
const char16_t* const COUNTRY_WORDS_TEXT =
    u"AL: albania, albanien, arnavutluk, albanie\n"
    u"AT: austria, osterreich, avusturya, autriche, oostenrijk\n"
    u"BE: belgium, belgien, belcika, belgica, belgio, belgique, belgia, belgie\n"
    u"BG: bulgaria, bulgarien, bulgaristan, bulgarie\n"
    u"BA: bosnia, bosnien, bosna, bosnie, bosnia and herzegovina, bosnia herzegovina, bosnia si hertegovina\n"
    u"HR: croatia, kroatien, hirvatistan, croatie, croazia, croacia\n"
    u"CH: switzerland, schweiz, isvicre, suiza, svizzera, suisse, elvetia, zwitserland\n"
    u"CY: cyprus, zypern, kibris, chypre, cipro, cipru, chipre\n"
    u"CZ: czech, czechia, czech republic, tschechien, cekya, cehia, tchequie, cechia, republica ceha\n"
    u"DE: germany, deutschland, almanya, alemania, allemagne, germania, alemanha, duitsland\n"
    u"DK: denmark, danemark, danimarka, dinamarca, danimarca, danemarca, denemarken\n"
    u"ES: spain, spanien, ispanya, espana, spagna, espagne, spania, espanha, spanje\n"
    u"EE: estonia, estland, estonya, estonie\n"
    u"FI: finland, finnland, finlandiya, finlanda, finlande, finlandia\n"
    u"FR: france, frankreich, fransa, francia, franta, franca, frankrijk\n"
    u"GB: united kingdom, great britain, grossbritannien, england, ingiltere, anglia, marea britanie, "
    u"royaume-uni, reino unido, regno unito, verenigd koninkrijk, britain\n"
    u"GR: greece, griechenland, yunanistan, grece, grecia, griekenland\n"
    u"HU: hungary, ungarn, macaristan, hongrie, ungheria, ungaria, hungria, hongarije\n"
    u"IE: ireland, irland, irlanda, irlande, irlandia, ierland\n"
    u"IS: iceland, izlanda, islande, islanda, islandia\n"
    u"IT: italy, italien, italya, italie, italia\n"
    u"LV: latvia, lettland, letonya, lettonie, lettonia, letonia\n"
    u"LT: lithuania, litauen, litvanya, lituanie, lituania\n"
    u"LU: luxembourg, luxemburg, luksemburg, luxemburgo, lussemburgo\n"
    u"MT: malta\n"
    u"MD: moldova, moldawien, moldavia, moldavie\n"
    u"MK: macedonia, mazedonien, makedonya, macedonie, north macedonia, nordmazedonien, macedonia de nord, "
    u"macedoine\n"
    u"ME: montenegro, karadag, monténégro\n"
    u"NL: netherlands, the netherlands, niederlande, holland, olanda, holanda, hollanda, pays-bas, paesi "
    u"bassi, nederland, nl-be\n"
    u"NO: norway, norwegen, norvec, norvege, norvegia, noruega, noorwegen\n"
    u"PL: poland, polen, polonya, pologne, polonia, polska\n"
    u"PT: portugal, portugalia, portekiz, portogallo\n"
    u"RO: romania, rumanien, romanya, rumania, roumanie\n"
    u"RS: serbia, serbien, sirbistan, serbie, servia\n"
    u"RU: russia, russland, rusya, rusia, russie\n"
    u"SE: sweden, schweden, isvec, suecia, suede, svezia, suedia, zweden\n"
    u"SI: slovenia, slowenien, slovenya, slovenie, eslovenia\n"
    u"SK: slovakia, slowakei, slovakya, slovacia, eslovaquia, slovaquie\n"
    u"TR: turkey, turkei, turkiye, turquia, turchia, turquie, turkije, turcia\n"
    u"UA: ukraine, ukraina, ucrania, ukrayna, ucraina\n"
    u"XK: kosovo, kosova\n"
    u"BY: belarus, weissrussland, bielorussia\n"
    u"US: us, usa, united states, united states of america, vereinigte staaten, statele unite, estados "
    u"unidos, amerika, sua, etats-unis, stati uniti, english us\n"
    u"CA: canada, kanada\n"
    u"AU: australia, australien, avustralya, australie\n"
    u"NZ: new zealand, neuseeland, yeni zelanda, nouvelle-zelande, noua zeelanda\n"
    u"UK: english uk, uk\n"
    u"IN: india, indien, hindistan, inde\n"
    u"PK: pakistan\n"
    u"BD: bangladesh, bangladesch\n"
    u"LK: sri lanka\n"
    u"AF: afghanistan, afganistan\n"
    u"AR: argentina, argentinien, arjantin, argentine, argentinie\n"
    u"BR: brazil, brasilien, brazilia, brasil, brezilya, bresil, brasile, brazilie\n"
    u"MX: mexico, mexiko, meksika, mexic, mexique, messico\n"
    u"CO: colombia, kolumbien, kolombiya, colombie\n"
    u"CL: chile, chili, sili\n"
    u"PE: peru, perou\n"
    u"EC: ecuador, ekvador, equateur\n"
    u"VE: venezuela\n"
    u"UY: uruguay\n"
    u"PY: paraguay\n"
    u"BO: bolivia, bolivien, bolivya, bolivie\n"
    u"CU: cuba, kuba\n"
    u"DO: rep. dominicana, rep dominicana, dominican republic, dominikanische republik, republica "
    u"dominicana, republique dominicaine\n"
    u"CR: costa rica\n"
    u"PA: panama\n"
    u"GT: guatemala\n"
    u"HN: honduras\n"
    u"SV: el salvador\n"
    u"NI: nicaragua\n"
    u"PR: puerto rico\n"
    u"JP: japan, japonya, japon, giappone, japonia\n"
    u"CN: china, cin, chine, cina\n"
    u"KR: south korea, korea, sudkorea, guney kore, coree du sud\n"
    u"TH: thailand, tayland, thailande, tailandia\n"
    u"VN: vietnam\n"
    u"ID: indonesia, indonesien, endonezya, indonesie\n"
    u"MY: malaysia, malezya, malaisie\n"
    u"PH: philippines, philippinen, filipinler, filipinas\n"
    u"SG: singapore, singapur, singapura\n"
    u"IL: israel, israil\n"
    u"AE: uae, united arab emirates, emirates, vae, birlesik arap emirlikleri, emirats arabes unis\n"
    u"SA: saudi arabia, saudi, saudi-arabien, suudi arabistan, arabie saoudite, arabia saudita, ksa\n"
    u"EG: egypt, agypten, misir, egypte, egipto, egitto, egipt\n"
    u"MA: morocco, marokko, fas, maroc, marruecos, marocco\n"
    u"DZ: algeria, algerien, cezayir, algerie, argelia\n"
    u"TN: tunisia, tunesien, tunus, tunisie, tunez\n"
    u"LY: libya, libyen\n"
    u"IQ: iraq, irak, iraque\n"
    u"IR: iran\n"
    u"SY: syria, syrien, suriye, syrie, siria\n"
    u"LB: lebanon, libanon, liban, libano, lubnan\n"
    u"JO: jordan, jordanien, urdun, jordanie, jordania\n"
    u"KW: kuwait, kuveyt, koweit\n"
    u"QA: qatar, katar\n"
    u"BH: bahrain, bahreyn\n"
    u"OM: oman, umman\n"
    u"YE: yemen\n"
    u"PS: palestine, palastina, filistin, palestina\n"
    u"AZ: azerbaijan, aserbaidschan, azerbaycan, azerbaidjan, azerbaiyan\n"
    u"AM: armenia, armenien, ermenistan, armenie\n"
    u"GE: georgia, georgien, gurcistan, georgie\n"
    u"KZ: kazakhstan, kasachstan, kazakistan\n"
    u"ZA: south africa, sudafrika, guney afrika, afrique du sud, sudafrica\n"
    u"NG: nigeria\n"
    u"KE: kenya\n"
    u"ET: ethiopia, athiopien, etiyopya\n"
    u"GH: ghana\n"
    u"SN: senegal\n"
    u"CM: cameroon, kamerun\n"
    u"KW: الكويت\n"
    u"SA: السعودية\n"
    u"EG: مصر\n"
    u"IQ: العراق\n"
    u"JO: الاردن, الأردن\n"
    u"LB: لبنان\n"
    u"SY: سوريا\n"
    u"PS: فلسطين\n"
    u"QA: قطر\n"
    u"AE: الامارات, الإمارات\n"
    u"BH: البحرين\n"
    u"OM: عمان\n"
    u"YE: اليمن\n"
    u"MA: المغرب\n"
    u"DZ: الجزائر\n"
    u"TN: تونس\n"
    u"LY: ليبيا\n"
    u"IR: ایران, ايران\n"
    u"AF: افغانستان\n"
    u"TR: ترکیه, تركيا\n"
    u"TW: 台湾, 台灣\n"
    u"JP: 日本\n"
    u"CN: 中国, 中國\n"
    u"KR: 한국, 韩国\n"
    u"HK: 香港\n"
    u"GR: ελλαδα, ελλάδα\n"
    u"RU: россия\n"
    u"UA: украина, україна\n"
    u"IL: ישראל\n"
    u"TH: ไทย, ประเทศไทย\n";

// One name per code, in mixed case, unlike the lower-case words above. The name is everything
// after the colon and space up to the newline, and it can hold spaces, dots, hyphens or brackets,
// as in Cocos (Keeling) Islands, so it must not be split further. Rows follow the names rather
// than the codes (AF, AX, AL, DZ), which rules out a binary search by code. TW and HK have their
// Latin names only here, since COUNTRY_WORDS_TEXT gives them in Chinese characters alone. A lookup
// must allow for a code without a row, such as UK or EN.
const char16_t* const ENGLISH_NAMES_TEXT = u"AF: Afghanistan\n"
                                           u"AX: Aland\n"
                                           u"AL: Albania\n"
                                           u"DZ: Algeria\n"
                                           u"AS: American Samoa\n"
                                           u"AD: Andorra\n"
                                           u"AO: Angola\n"
                                           u"AI: Anguilla\n"
                                           u"AQ: Antarctica\n"
                                           u"AG: Antigua and Barbuda\n"
                                           u"AR: Argentina\n"
                                           u"AM: Armenia\n"
                                           u"AW: Aruba\n"
                                           u"AU: Australia\n"
                                           u"AT: Austria\n"
                                           u"AZ: Azerbaijan\n"
                                           u"BS: Bahamas\n"
                                           u"BH: Bahrain\n"
                                           u"BD: Bangladesh\n"
                                           u"BB: Barbados\n"
                                           u"BY: Belarus\n"
                                           u"BE: Belgium\n"
                                           u"BZ: Belize\n"
                                           u"BJ: Benin\n"
                                           u"BM: Bermuda\n"
                                           u"BT: Bhutan\n"
                                           u"BO: Bolivia\n"
                                           u"BQ: Bonaire\n"
                                           u"BA: Bosnia and Herzegovina\n"
                                           u"BW: Botswana\n"
                                           u"BV: Bouvet Island\n"
                                           u"BR: Brazil\n"
                                           u"IO: British Indian Ocean Territory\n"
                                           u"VG: British Virgin Islands\n"
                                           u"BN: Brunei\n"
                                           u"BG: Bulgaria\n"
                                           u"BF: Burkina Faso\n"
                                           u"BI: Burundi\n"
                                           u"KH: Cambodia\n"
                                           u"CM: Cameroon\n"
                                           u"CA: Canada\n"
                                           u"CV: Cape Verde\n"
                                           u"KY: Cayman Islands\n"
                                           u"CF: Central African Republic\n"
                                           u"TD: Chad\n"
                                           u"CL: Chile\n"
                                           u"CN: China\n"
                                           u"CX: Christmas Island\n"
                                           u"CC: Cocos (Keeling) Islands\n"
                                           u"CO: Colombia\n"
                                           u"KM: Comoros\n"
                                           u"CK: Cook Islands\n"
                                           u"CR: Costa Rica\n"
                                           u"HR: Croatia\n"
                                           u"CU: Cuba\n"
                                           u"CW: Curacao\n"
                                           u"CY: Cyprus\n"
                                           u"CZ: Czech Republic\n"
                                           u"CD: Democratic Republic of the Congo\n"
                                           u"DK: Denmark\n"
                                           u"DJ: Djibouti\n"
                                           u"DM: Dominica\n"
                                           u"DO: Dominican Republic\n"
                                           u"TL: East Timor\n"
                                           u"EC: Ecuador\n"
                                           u"EG: Egypt\n"
                                           u"SV: El Salvador\n"
                                           u"GQ: Equatorial Guinea\n"
                                           u"ER: Eritrea\n"
                                           u"EE: Estonia\n"
                                           u"ET: Ethiopia\n"
                                           u"FK: Falkland Islands\n"
                                           u"FO: Faroe Islands\n"
                                           u"FJ: Fiji\n"
                                           u"FI: Finland\n"
                                           u"FR: France\n"
                                           u"GF: French Guiana\n"
                                           u"PF: French Polynesia\n"
                                           u"TF: French Southern Territories\n"
                                           u"GA: Gabon\n"
                                           u"GM: Gambia\n"
                                           u"GE: Georgia\n"
                                           u"DE: Germany\n"
                                           u"GH: Ghana\n"
                                           u"GI: Gibraltar\n"
                                           u"GR: Greece\n"
                                           u"GL: Greenland\n"
                                           u"GD: Grenada\n"
                                           u"GP: Guadeloupe\n"
                                           u"GU: Guam\n"
                                           u"GT: Guatemala\n"
                                           u"GG: Guernsey\n"
                                           u"GN: Guinea\n"
                                           u"GW: Guinea-Bissau\n"
                                           u"GY: Guyana\n"
                                           u"HT: Haiti\n"
                                           u"HM: Heard Island and McDonald Islands\n"
                                           u"HN: Honduras\n"
                                           u"HK: Hong Kong\n"
                                           u"HU: Hungary\n"
                                           u"IS: Iceland\n"
                                           u"IN: India\n"
                                           u"ID: Indonesia\n"
                                           u"IR: Iran\n"
                                           u"IQ: Iraq\n"
                                           u"IE: Ireland\n"
                                           u"IM: Isle of Man\n"
                                           u"IL: Israel\n"
                                           u"IT: Italy\n"
                                           u"CI: Ivory Coast\n"
                                           u"JM: Jamaica\n"
                                           u"JP: Japan\n"
                                           u"JE: Jersey\n"
                                           u"JO: Jordan\n"
                                           u"KZ: Kazakhstan\n"
                                           u"KE: Kenya\n"
                                           u"KI: Kiribati\n"
                                           u"XK: Kosovo\n"
                                           u"KW: Kuwait\n"
                                           u"KG: Kyrgyzstan\n"
                                           u"LA: Laos\n"
                                           u"LV: Latvia\n"
                                           u"LB: Lebanon\n"
                                           u"LS: Lesotho\n"
                                           u"LR: Liberia\n"
                                           u"LY: Libya\n"
                                           u"LI: Liechtenstein\n"
                                           u"LT: Lithuania\n"
                                           u"LU: Luxembourg\n"
                                           u"MO: Macao\n"
                                           u"MG: Madagascar\n"
                                           u"MW: Malawi\n"
                                           u"MY: Malaysia\n"
                                           u"MV: Maldives\n"
                                           u"ML: Mali\n"
                                           u"MT: Malta\n"
                                           u"MH: Marshall Islands\n"
                                           u"MQ: Martinique\n"
                                           u"MR: Mauritania\n"
                                           u"MU: Mauritius\n"
                                           u"YT: Mayotte\n"
                                           u"MX: Mexico\n"
                                           u"FM: Micronesia\n"
                                           u"MD: Moldova\n"
                                           u"MC: Monaco\n"
                                           u"MN: Mongolia\n"
                                           u"ME: Montenegro\n"
                                           u"MS: Montserrat\n"
                                           u"MA: Morocco\n"
                                           u"MZ: Mozambique\n"
                                           u"MM: Myanmar\n"
                                           u"NA: Namibia\n"
                                           u"NR: Nauru\n"
                                           u"NP: Nepal\n"
                                           u"NL: Netherlands\n"
                                           u"NC: New Caledonia\n"
                                           u"NZ: New Zealand\n"
                                           u"NI: Nicaragua\n"
                                           u"NE: Niger\n"
                                           u"NG: Nigeria\n"
                                           u"NU: Niue\n"
                                           u"NF: Norfolk Island\n"
                                           u"KP: North Korea\n"
                                           u"MK: North Macedonia\n"
                                           u"MP: Northern Mariana Islands\n"
                                           u"NO: Norway\n"
                                           u"OM: Oman\n"
                                           u"PK: Pakistan\n"
                                           u"PW: Palau\n"
                                           u"PS: Palestine\n"
                                           u"PA: Panama\n"
                                           u"PG: Papua New Guinea\n"
                                           u"PY: Paraguay\n"
                                           u"PE: Peru\n"
                                           u"PH: Philippines\n"
                                           u"PN: Pitcairn Islands\n"
                                           u"PL: Poland\n"
                                           u"PT: Portugal\n"
                                           u"PR: Puerto Rico\n"
                                           u"QA: Qatar\n"
                                           u"CG: Republic of the Congo\n"
                                           u"RO: Romania\n"
                                           u"RU: Russia\n"
                                           u"RW: Rwanda\n"
                                           u"RE: Reunion\n"
                                           u"BL: Saint Barthélemy\n"
                                           u"SH: Saint Helena\n"
                                           u"KN: Saint Kitts and Nevis\n"
                                           u"LC: Saint Lucia\n"
                                           u"MF: Saint Martin\n"
                                           u"PM: Saint Pierre and Miquelon\n"
                                           u"VC: Saint Vincent and the Grenadines\n"
                                           u"WS: Samoa\n"
                                           u"SM: San Marino\n"
                                           u"SA: Saudi Arabia\n"
                                           u"SN: Senegal\n"
                                           u"RS: Serbia\n"
                                           u"SC: Seychelles\n"
                                           u"SL: Sierra Leone\n"
                                           u"SG: Singapore\n"
                                           u"SX: Sint Maarten\n"
                                           u"SK: Slovakia\n"
                                           u"SI: Slovenia\n"
                                           u"SB: Solomon Islands\n"
                                           u"SO: Somalia\n"
                                           u"ZA: South Africa\n"
                                           u"GS: South Georgia and the South Sandwich Islands\n"
                                           u"KR: South Korea\n"
                                           u"SS: South Sudan\n"
                                           u"ES: Spain\n"
                                           u"LK: Sri Lanka\n"
                                           u"SD: Sudan\n"
                                           u"SR: Suriname\n"
                                           u"SJ: Svalbard and Jan Mayen\n"
                                           u"SZ: Swaziland\n"
                                           u"SE: Sweden\n"
                                           u"CH: Switzerland\n"
                                           u"SY: Syria\n"
                                           u"ST: Sao Tome and Principe\n"
                                           u"TW: Taiwan\n"
                                           u"TJ: Tajikistan\n"
                                           u"TZ: Tanzania\n"
                                           u"TH: Thailand\n"
                                           u"TG: Togo\n"
                                           u"TK: Tokelau\n"
                                           u"TO: Tonga\n"
                                           u"TT: Trinidad and Tobago\n"
                                           u"TN: Tunisia\n"
                                           u"TR: Turkiye\n"
                                           u"TM: Turkmenistan\n"
                                           u"TC: Turks and Caicos Islands\n"
                                           u"TV: Tuvalu\n"
                                           u"UM: U.S. Minor Outlying Islands\n"
                                           u"VI: U.S. Virgin Islands\n"
                                           u"UG: Uganda\n"
                                           u"UA: Ukraine\n"
                                           u"AE: United Arab Emirates\n"
                                           u"GB: United Kingdom\n"
                                           u"US: United States\n"
                                           u"UY: Uruguay\n"
                                           u"UZ: Uzbekistan\n"
                                           u"VU: Vanuatu\n"
                                           u"VA: Vatican City\n"
                                           u"VE: Venezuela\n"
                                           u"VN: Vietnam\n"
                                           u"WF: Wallis and Futuna\n"
                                           u"EH: Western Sahara\n"
                                           u"YE: Yemen\n"
                                           u"ZM: Zambia\n"
                                           u"ZW: Zimbabwe\n";

// Codes longer than the two letters of ISO2_TEXT. USA, UAE and KSA are also aliases in
// ALIASES_TEXT, leading to US, AE and SA; EXYU has no alias, and its nearest match is the
// lower-case word exyu in the XYU row of REGION_TABLE().
const std::vector<std::u16string>& EXTRA_LIST() {
    // A function-local static is built when control first reaches it, so a static initialiser in
    // another source file can call this function without depending on the order in which files are
    // initialised. Threads that arrive during the first call wait for that one construction to
    // finish, and if it throws, for instance when memory runs out, the next call tries again. The
    // lists below work the same way.
    static const std::vector<std::u16string> v{
        u"USA",
        u"UAE",
        u"KSA",
        u"EXYU",
    };
    // The reference points at the static vector, so it stays valid until static destruction at
    // program exit, and every call yields the same object. Bind it with const auto&; plain auto
    // would copy all the strings.
    return v;
}

// Two-letter codes, each of which has a row in ENGLISH_NAMES_TEXT. Some are missing from
// ISO2_TEXT, among them AQ, BV and UM, so this list cannot be taken as a subset of those codes.
const std::vector<std::u16string>& TINY_LIST() {
    // Several entries double as everyday letter pairs. TV is Tuvalu in ENGLISH_NAMES_TEXT, while
    // tv in lower case is a category word in CATWORDS_LIST(); only the case keeps the two apart,
    // so folding one side before a comparison makes them meet. AS is also in COLLIDING_LIST(), so
    // a code can carry both marks.
    static const std::vector<std::u16string> v{
        u"NF", u"MV", u"MU", u"SC", u"CC", u"CX", u"AQ", u"BV", u"HM", u"TF", u"GS", u"IO", u"PN", u"TK",
        u"TV", u"NU", u"NR", u"PW", u"KI", u"MH", u"FM", u"CK", u"WF", u"YT", u"RE", u"GP", u"MQ", u"GF",
        u"PM", u"BL", u"MF", u"SX", u"CW", u"AW", u"BQ", u"SH", u"FK", u"GI", u"IM", u"JE", u"GG", u"AX",
        u"FO", u"SJ", u"UM", u"VG", u"VI", u"AS", u"GU", u"MP", u"TC", u"TO", u"VU", u"WS",
    };
    return v;
}

// Letter pairs that can be read in more than one way. AR is Argentina in ENGLISH_NAMES_TEXT but
// also the ISO 639-1 language code for Arabic, and AF is Afghanistan as well as the code for
// Afrikaans, so the two letters alone do not settle the meaning.
const std::vector<std::u16string>& COLLIDING_LIST() {
    // Not every entry is a country code of this vocabulary: SW and EL are absent from ISO2_TEXT,
    // and the other entries are present there. SW is also listed in REGIONS_LIST(). Code that
    // walks this list must therefore not expect to find a country name for each entry.
    static const std::vector<std::u16string> v{
        u"AM", u"AR", u"AS", u"SW", u"MD", u"AF", u"ME", u"LA", u"EL",
    };
    return v;
}

// Lower-case words of two kinds: adjectives and language names such as german or thai, then place
// names such as georgia, chad and jersey. Being listed here does not mean that a word has no
// country: georgia, jordan, chile, china and cuba are also in COUNTRY_WORDS_TEXT, so the result
// for such a word depends on which table is asked first.
const std::vector<std::u16string>& ADJ_LIST() {
    // Some short entries are country names in another language: fas stands under MA, sili under CL
    // and cin under CN in COUNTRY_WORDS_TEXT. Others, such as chad, niger and togo, are missing
    // from that text and appear only as names in ENGLISH_NAMES_TEXT, with a capital. The entry
    // arab-vip includes its hyphen and is also a word of the ARB row, so splitting a label at
    // hyphens before the comparison would miss it.
    static const std::vector<std::u16string> v{
        u"english",   u"englisch",  u"german",    u"deutsch",    u"alman",      u"french",    u"dutch",
        u"spanish",   u"turkish",   u"turk",      u"arab",       u"arabic",     u"arabe",     u"arabisch",
        u"arab-vip",  u"polish",    u"italian",   u"portuguese", u"romanian",   u"russian",   u"albanian",
        u"swiss",     u"british",   u"american",  u"canadian",   u"australian", u"hindi",     u"hebrew",
        u"indian",    u"thai",      u"greek",     u"danish",     u"finnish",    u"swedish",   u"norwegian",
        u"hungarian", u"bulgarian", u"croatian",  u"serbian",    u"slovenian",  u"slovak",    u"japanese",
        u"chinese",   u"filipino",  u"brazilian", u"mexican",    u"colombian",  u"ukrainian", u"estonian",
        u"georgia",   u"jordan",    u"chile",     u"chili",      u"china",      u"cuba",      u"kuba",
        u"fas",       u"sili",      u"cin",       u"saudi",      u"chad",       u"jersey",    u"guinea",
        u"niger",     u"mali",      u"togo",      u"reunion",    u"macao",      u"curacao",   u"aruba",
        u"palau",     u"nauru",     u"tonga",     u"samoa",      u"monaco",     u"malta2",
    };
    return v;
}

// Words naming a language or nationality, given without their country codes. None of them is a
// word of COUNTRY_WORDS_TEXT or REGION_TABLE(), so neither table can supply a code for them.
// English, arabic, hindi and hebrew are left out here and are found in the region rows ENG, ARB,
// HIN and HBR instead.
const std::vector<std::u16string>& LANG_COUNTRY_KEYS_LIST() {
    // Apart from korean and romanesti, each key is also in ADJ_LIST(). The two lists are kept by
    // hand, so adding a key here does not add it there. A key that should count as an adjective as
    // well has to be entered in both.
    static const std::vector<std::u16string> v{
        u"turkish",  u"german",    u"french",     u"spanish",   u"italian",  u"portuguese", u"polish",
        u"russian",  u"romanian",  u"dutch",      u"greek",     u"swedish",  u"norwegian",  u"danish",
        u"finnish",  u"hungarian", u"albanian",   u"bulgarian", u"croatian", u"serbian",    u"ukrainian",
        u"american", u"canadian",  u"australian", u"british",   u"mexican",  u"brazilian",  u"japanese",
        u"chinese",  u"korean",    u"indian",     u"romanesti",
    };
    return v;
}

// Each entry is also in ADJ_LIST(), but none is a place name, so georgia, jordan and chad stay
// out. Adding a place name would blur that line, because a word here can be read as an adjective
// without asking whether a country was meant.
const std::vector<std::u16string>& ADJ_PURE_EXTRA_LIST() {
    // German, indian, british, american, canadian and australian are in LANG_COUNTRY_KEYS_LIST()
    // too, so joining the two lists gives duplicates unless the result is a set. Even joined, they
    // do not cover ADJ_LIST(): slovenian, slovak, filipino, colombian and estonian are in neither.
    static const std::vector<std::u16string> v{
        u"english", u"englisch", u"arab",     u"arabic",   u"arabe",      u"arabisch", u"hindi",
        u"hebrew",  u"indian",   u"thai",     u"deutsch",  u"german",     u"alman",    u"turk",
        u"swiss",   u"british",  u"american", u"canadian", u"australian",
    };
    return v;
}

// Category words in their typed form. Keys are canonically decomposed, so compare keys with the
// set from CATWORDS(), not with this list. The difference shows in Arabic: an alef with hamza
// above, U+0623, decomposes into U+0627 followed by U+0654, so a composed spelling and a
// decomposed key look alike on screen yet compare unequal.
const std::vector<std::u16string>& CATWORDS_LIST() {
    // Singular and plural are separate entries, as with movie and movies, or sport and sports,
    // because a set lookup matches whole strings and does no stemming. The Arabic word for films
    // appears with and without the hamza for the same reason: decomposition separates the mark but
    // does not remove it, so neither spelling would match the other.
    static const std::vector<std::u16string> v{
        u"افلام",    u"أفلام", u"مسلسلات", u"قنوات",  u"برامج",  u"movies", u"movie", u"series",
        u"serien",   u"filme", u"films",   u"filmes", u"dizi",   u"dizis",  u"kino",  u"tv",
        u"channels", u"live",  u"cinema",  u"ppv",    u"sports", u"sport",  u"kids",  u"news",
    };
    return v;
}

// Region labels in upper case, unlike the lower-case words of REGION_FIRST_LIST() and
// REGION_TABLE(). A string comparison across these lists fails until one side has changed case:
// LATINO here is latino there. MIDDLE EAST contains a space, so it can match only a whole label
// and not a single token.
const std::vector<std::u16string>& REGIONS_LIST() {
    // A label here need not have a region code. EUROPE folds to europe, which is in the EUR row,
    // but AMERICA, AMERICAS, SW, LUX and SEA have no matching word in REGION_TABLE(). LUX is
    // besides an alias for LU in ALIASES_TEXT, so the order in which regions and aliases are
    // checked decides how it is read.
    static const std::vector<std::u16string> v{
        u"AMERICA", u"AMERICAS", u"EUROPE", u"EUROPA", u"MIDDLE EAST", u"ASIA", u"LATINO",
        u"SCA",     u"AFR",      u"LATAM",  u"EU",     u"SW",          u"LUX",  u"BALKAN",
        u"BALKANS", u"SEA",      u"MENA",   u"NORDIC", u"AFRICA",
    };
    return v;
}

// Region words that consist of one token each, with no space or hyphen, so they can be compared
// with the first word of a label. Longer forms such as middle east or ex-yu are found only in
// REGION_TABLE(); an entry with a space added here could not equal a single token.
const std::vector<std::u16string>& REGION_FIRST_LIST() {
    // Each word also occurs in REGION_TABLE(), which supplies its code: scandinavia and nordic
    // both give NRD, and farsi gives PRS. A new word needs an entry in that table as well, or it
    // is recognised without having a code. Language rows such as ENG and HIN have no word here.
    static const std::vector<std::u16string> v{
        u"arab",   u"arabic",   u"arabe",   u"arabo",  u"arabisch",  u"kurdish",
        u"kurdi",  u"kurdisch", u"persian", u"farsi",  u"balkan",    u"balkans",
        u"latino", u"latam",    u"africa",  u"afrika", u"caribbean", u"scandinavia",
        u"nordic", u"mena",     u"asia",    u"europe", u"european",
    };
    return v;
}

// Both words are country names in COUNTRY_WORDS_TEXT, under GE and JO, and both are in ADJ_LIST()
// as well. Georgia is also the name of a US state, so the word by itself does not prove that the
// country is meant.
const std::vector<std::u16string>& AMBIG_WHOLE_LIST() {
    // The list is narrower than the place names in ADJ_LIST(): chad, jersey and guinea are there
    // but not here. A word added here should be checked against COUNTRY_WORDS_TEXT and ADJ_LIST(),
    // since its reading depends on all of them.
    static const std::vector<std::u16string> v{u"georgia", u"jordan"};
    return v;
}

// Each row ties one three-letter code to the words that lead to it, so afrique and east africa
// both give AFR. No word appears in two rows, and that must stay so, because a map from word to
// code can hold only one code per word. ENG and ARG are also aliases in ALIASES_TEXT, for GB and
// AR, so a region code must not be passed through the alias map. Most words of the ARG row are
// also in the AR row of COUNTRY_WORDS_TEXT, where they name the country.
const std::vector<RegionRow>& REGION_TABLE() {
    // Each row is aggregate-initialised as code, then words, so the order of the members in
    // RegionRow must match these braces. Rows compare member by member, and the words are a
    // vector, so two rows with the same words in a different order are unequal. Short entries such
    // as ku, fa, he and te are language codes that can also occur as ordinary syllables, so they
    // suit comparison with a whole token, not a substring search.
    static const std::vector<RegionRow> v{
        {u"ARB",
         {u"arab", u"arabic", u"arabe", u"arabo", u"arabisch", u"arapca", u"arabes", u"arabie", u"arabi",
          u"arab-vip"}},
        {u"KRD", {u"kurdish", u"kurdi", u"kurd", u"kurdisch", u"kurt", u"kurde", u"kurdo", u"kurdce", u"ku"}},
        {u"PRS",
         {u"persian", u"farsi", u"persisch", u"persa", u"persan", u"persiano", u"persana", u"iranian",
          u"iranisch", u"fars", u"farsca", u"fa"}},
        {u"BLK", {u"balkan", u"balkans", u"balkane", u"balcani", u"balcanes", u"balkanlar"}},
        {u"XYU", {u"ex-yu", u"exyu", u"ex yu", u"ex-jugoslawien", u"ex yugoslavia", u"ex-yugoslavia"}},
        {u"LTN",
         {u"latino", u"latina", u"latinos", u"latam", u"latinoamerica", u"latinoamerika", u"latin america",
          u"lateinamerika", u"amerique latine"}},
        {u"AFR",
         {u"africa", u"afrika", u"afr", u"african", u"east africa", u"west africa", u"north africa",
          u"central africa", u"ost afrika", u"west afrika", u"afrique", u"africano", u"africana",
          u"afrikanisch", u"afrikali"}},
        {u"ASI", {u"asia", u"asian", u"asien", u"asya", u"asie", u"asiatico", u"asiatica", u"asiatisch"}},
        {u"EUR",
         {u"europe", u"europa", u"european", u"eu", u"avrupa", u"europeo", u"europeu", u"europaisch"}},
        {u"CRB", {u"caribbean", u"karibik", u"caraibes", u"caribe", u"caraibi", u"karayipler", u"caribisch"}},
        {u"NRD",
         {u"scandinavia", u"scandinavian", u"nordic", u"sca", u"skandinavien", u"nordisch", u"scandinavie",
          u"scandinavo", u"nordics", u"iskandinavya", u"nordic countries"}},
        {u"MNA",
         {u"mena", u"middle east", u"naher osten", u"moyen-orient", u"medio oriente", u"orta dogu",
          u"oriente medio"}},
        {u"ENG",
         {u"en", u"english", u"englisch", u"ingilizce", u"anglais", u"inglese", u"engleza", u"ingles",
          u"englische"}},
        {u"HIN", {u"hindi", u"hi"}},
        {u"URD", {u"urdu", u"ur"}},
        {u"TML", {u"tamil", u"tamilisch", u"ta"}},
        {u"TLG", {u"telugu", u"te"}},
        {u"PNJ", {u"punjabi", u"panjabi", u"pendjabi"}},
        {u"BNG", {u"bengali", u"bangla", u"bengalisch", u"bengale"}},
        {u"MLM", {u"malayalam"}},
        {u"HBR",
         {u"hebrew", u"hebraisch", u"hebreu", u"ebraico", u"hebreo", u"ibranice", u"hebreux", u"he", u"iw"}},
        {u"DSI", {u"desi"}},
        {u"ARG", {u"argentina", u"argentine", u"argentinien", u"arjantin", u"argentino", u"argentinie"}},
    };
    // The vector is const and never resized after construction, so references to its rows and
    // strings remain valid as long as the table itself and can be kept instead of copies.
    return v;
}

} // namespace ondrel::GroupData
