// The pages of the help topics. Each page is a list of screen lines, printed
// from row 1 as they stand (at most 23 lines of at most 80 columns); the
// navigation prompt goes below them on row 24. Equations are drawn over three
// lines with the fraction bar on the middle one.
#include "help/help_pages.h"

#include "base/version.h"

namespace ventiq {
namespace {

// ---------------------------------------------------------------- General

constexpr std::string_view kGeneral1[] = {
    "                          VENTIQ, version " VENTIQ_VERSION_TEXT,
    "",
    "    This program calculates the inorganic carbon dioxide system in seawater.",
    "",
    "    Of the four measurable parameters of the CO2 system",
    "        TA     total alkalinity,",
    "        TC     total inorganic carbon,",
    "        pH     on any one of four pH scales, and",
    "        fCO2   the fugacity of CO2 (or pCO2, its partial pressure),",
    "    the user gives any two, together with the salinity, the total phosphate",
    "    and the total silicate of the sample and the temperature and pressure at",
    "    which the two parameters were measured (the input conditions).  The",
    "    program calculates the other two parameters at the input conditions.",
    "",
    "    TA and TC do not change with temperature and pressure.  They are carried",
    "    over to a second set of conditions chosen by the user (the output",
    "    conditions), for instance the temperature and depth at which the sample",
    "    was taken, and pH and fCO2 (or pCO2) are calculated again there.",
    "",
    "    The next pages describe the two modes of use and the options.  At the",
    "    end of this topic a menu leads to the other information screens; it",
    "    can also be reached with <I> from the options screen.",
};

// All 23 screen lines are in use here, so a new line has to replace one or move to another page.
// The counts in the text are tied to other pages: eight formulations less the three with their own
// constants leaves five, which is the range the other topics call "choices 1 to 5". Two parameters
// out of four give six input pairs, matching the six example files listed in kBatch2. Adding a set
// of constants or a measurable parameter therefore means revising those pages too.
constexpr std::string_view kGeneral2[] = {
    "    Every effort has been made to make this program as correct, complete, and ",
    "    easy to use as possible, but it is not failsafe: it assumes that the user",
    "    is familiar with the CO2 system in seawater and can judge whether the",
    "    results are reasonable.",
    "    The effects of phosphate, silicate and OH on the alkalinity are included,",
    "    and so is the non-ideality of CO2 (its fugacity as well as its partial",
    "    pressure).  Errors found in the literature, most of them typographic,",
    "    have been corrected; the pages on the options concerned say which.",
    "",
    "    There are two modes of use:",
    "      single-input mode: one sample at a time is typed at the keyboard and",
    "                         its results are shown on four screens;",
    "      batch-input mode:  the samples are read from a file, and one line of",
    "                         results per sample is written to an output file.",
    "",
    "    The options are:",
    "      - eight formulations of K1 and K2 of carbonic acid, three of them",
    "        with their own sets of the other constants (GEOSECS, Peng et al and",
    "        freshwater),",
    "      - two formulations of KSO4, the dissociation constant of HSO4-,",
    "      - four pH scales: total, seawater, free and NBS,",
    "      - fCO2 (the fugacity) or pCO2 (the partial pressure) of CO2,",
    "      - any two of TA, TC, pH and fCO2 (or pCO2) as the input parameters.",
};

// The results at the output conditions come from TA and TC because only these two stay the same
// when temperature and pressure change. Whatever pair is typed, TA and TC must therefore be known
// at the input conditions before anything can be worked out for the output conditions. Given pH
// and fCO2, for instance, TA and TC come first and the second pH follows from them. Taking a depth
// in m where dbar is asked for rests on the approximation stated in kPressure1, about 3% at 10000
// dbar.
constexpr std::string_view kGeneral3[] = {
    "    In single-input mode, after selection of the various options for the value ",
    "    of the constants and of the input pair, the user is prompted for:",
    "      - the salinity, total phosphate and total silicate (umol/kg-SW),",
    "      - the input temperature (deg C) and pressure (dbar, or depth in m),",
    "      - the output temperature (deg C) and pressure (dbar, or depth in m),",
    "      - the two chosen parameters: TA or TC (umol/kg-SW), pH (on the chosen",
    "        scale), fCO2 or pCO2 (uatm).",
    "    The values shown in parentheses are defaults, used when <enter> is hit;",
    "    after the first sample they are the values of the sample before.",
    "",
    "    The program then calculates:",
    "      - the other two parameters at the input conditions,",
    "      - pH and fCO2 (or pCO2) at the output conditions, from TA and TC,",
    "    and for both the input and the output conditions:",
    "      - the sensitivities of the results to small changes of each input,",
    "      - the contributions to the alkalinity and the carbonate speciation,",
    "      - fCO2 and pCO2 both, and xCO2 in dry air,",
    "      - omega, the saturation state, for calcite and for aragonite,",
    "      - the Revelle factor,",
    "      - pH on all four scales, and pK1, pK2, pKW and pKB.",
    "    The results are shown on four screens, which can be paged through",
    "    forward and back.",
};

// The order here is the reading order. kGeneral1 has to stay first, since it announces what "the
// next pages" describe and what comes at the end of the topic. The three arrays hold 22, 23 and 22
// lines, and no length is written out, so a page can grow or shrink within the screen limit
// without a change here. A new page array shows up in the topic only once it is listed in this
// initializer.
constexpr HelpPage kGeneralPages[] = {kGeneral1, kGeneral2, kGeneral3};

// --------------------------------------------------------------- pH scales

constexpr std::string_view kPhScales1[] = {
    "    The various pH scales are inter-related by the following equations: ",
    "",
    "        aH  =  10^(-pHNBS)  =  fH x Hsws",
    "",
    "                      Htot                    Hsws",
    "        Hfree  =  -------------  =  ---------------------",
    "                  1 + TS/KSO4       1 + TS/KSO4 + TF/KF",
    "",
    "    where aH is the activity of the hydrogen ion (NBS scale), fH its",
    "    activity coefficient (which includes liquid-junction effects), Hfree,",
    "    Htot and Hsws the hydrogen ion concentrations on the free, total and",
    "    seawater scales, TS and TF the total concentrations of sulfate and",
    "    fluoride, and KSO4 and KF the dissociation constants of HSO4- and HF",
    "    on the free scale.",
    "",
    "    At 20 deg C, a salinity of 35 and 1 atm, pH on the total scale is about",
    "    .09 below pH on the free scale, .01 above pH on the seawater scale and",
    "    .13 below pH on the NBS scale.",
    "",
    "    The NBS scale is based on mol/kg-H2O, the other three on mol/kg-SW; at a",
    "    salinity of 35 the two units alone make about .015 pH units difference.",
};

// The meaning of "total" set out here must agree with the equations in kPhScales1, where Htot =
// Hfree x (1 + TS/KSO4) has no fluoride term and Hsws adds TF/KF. The offsets quoted there fit
// this: .09 between free and total gives Htot/Hfree = 10^.09 = 1.23, and a further .01 for the
// seawater scale gives Hsws/Hfree = 10^.10 = 1.26. The salinity range of the fH fit is quoted
// again in kGeosecs2. The escaped quotes take two characters in the source but one column on the
// screen.
constexpr std::string_view kPhScales2[] = {
    "    The seawater scale was formerly referred to as the total scale, and ",
    "    the name \"total\" is still found for hydrogen ion concentrations that",
    "    include both HSO4- and HF.  In this program the total scale includes",
    "    HSO4- only and the seawater scale both; check which scale a published",
    "    pH or constant is on before using it.",
    "",
    "    The fit for fH used to convert to and from the NBS scale is valid only",
    "    for salinities of 20 to 40.  fH depends on the electrodes used, since",
    "    it includes liquid-junction effects, and it is not 1 even at a salinity",
    "    of 0.  Values on the NBS scale are therefore accurate to .005 at best.",
    "    For work at pressure, fH is assumed to be independent of pressure.",
    "",
    "    References:",
    "      Dickson, A. G., 1993. The measurement of sea water pH. Marine",
    "         Chemistry 44, 131-142.",
    "      Millero, F. J., et al., 1993. The use of buffers to measure the pH of",
    "         seawater. Marine Chemistry 44, 143-152.",
    "      Dickson, A. G., 1984. pH scales and proton-transfer reactions in saline",
    "         media such as sea water. Geochimica et Cosmochimica Acta 48,",
    "         2299-2308.",
    "      Butler, 1992.",
    "      Culberson, 1981.",
};

// The equations come first because the second page uses fH, HSO4- and HF without defining them
// again. The unit difference quoted in kPhScales1 follows from the factor in kConstants1: at a
// salinity of 35 it is 1 - .001005 x 35 = .9648, and -log10(.9648) is about .0155, the "about
// .015" of the text. kConstants1 also sends the reader here with "see pH scales", so that wording
// has to follow the topic's menu label if the label changes.
constexpr HelpPage kPhScalesPages[] = {kPhScales1, kPhScales2};

// -------------------------------------------------------------- fCO2, pCO2

constexpr std::string_view kFco2Pco2_1[] = {
    "    The fugacity of CO2 (fCO2) in water is defined to be the fugacity of CO2 ",
    "    in water-saturated air in equilibrium with the water.  pCO2 is defined",
    "    the same way with the partial pressure: the mole fraction of CO2 in that",
    "    moist air times the total pressure.  xCO2(dry) is the mole fraction of",
    "    CO2 in the air once the water vapor is removed, so that",
    "    pCO2 = xCO2(dry) x (total pressure - vapor pressure of water).",
    "    CO2 is not an ideal gas: near 1 atm fCO2 is about .3% below pCO2",
    "    (Weiss, 1974).  In the water",
    "",
    "                 [CO2*]      TC               H x H",
    "        fCO2  =  ------  =  ----  x  ------------------------",
    "                   K0        K0      H x H + K1 x H + K1 x K2",
    "",
    "    where [CO2*] is dissolved CO2 (CO2 plus H2CO3), K0 the solubility of CO2,",
    "    H the hydrogen ion concentration and K1 and K2 the dissociation",
    "    constants of carbonic acid, H, K1 and K2 on the same pH scale.",
    "    fCO2 and pCO2 are given in uatm, xCO2(dry) in ppm; xCO2(dry) assumes a",
    "    total pressure of 1 atm.",
    "    GEOSECS and Peng et al did not distinguish fCO2 from pCO2; with those",
    "    options the two are equal.",
    "",
    "    Reference: Weiss, R. F., 1974. Marine Chemistry 2, 203-215.",
};

// A topic with a single page still needs an array, because each topic entry is given a list of
// pages. For a check of the relations in the text, take xCO2(dry) = 400 ppm, a total pressure of 1
// atm and a vapor pressure of .02 atm: pCO2 = 400 x .98 = 392 uatm, and fCO2, .3% lower, is about
// 390.8 uatm. The fraction in H is below 1 whenever K1 is above 0, so fCO2 x K0 must stay below
// TC; this is the limit behind the TC and fCO2 samples without a solution in kBatch2.
constexpr HelpPage kFco2Pco2Pages[] = {kFco2Pco2_1};

// -------------------------------------------------------------------- KSO4

constexpr std::string_view kKso4_1[] = {
    "    KSO4 is defined to be the dissociation constant for the reaction ",
    "",
    "                    HSO4-  =  H+  +  SO4--",
    "",
    "                   [H] [SO4]",
    "        KSO4  =  -------------        (free scale, mol/kg-SW)",
    "                    [HSO4]",
    "",
    "    Two formulations are offered: that of Khoo et al (1977) and that of",
    "    Dickson (1990).  Dickson's is the one now recommended; the values of",
    "    Khoo et al are 15 to 45% lower.",
    "",
    "    KSO4 matters mainly for the conversions between the pH scales, since",
    "    it relates the free scale to the total and seawater scales.  With",
    "    Dickson's KSO4, pH on the free scale comes out .015 to .03 lower than",
    "    with that of Khoo et al.  The other results change much less, through",
    "    the HSO4- term of the alkalinity and the conversion of the constants to",
    "    the chosen scale.",
    "",
    "    References:",
    "      Khoo, K. H., Ramette, R. W., Culberson, C. H., Bates, R. G., 1977.",
    "         Analytical Chemistry 49, 29-34.",
    "      Dickson, A. G., 1990. Journal of Chemical Thermodynamics 22, 113-127.",
};

// The page uses all 23 lines, so a third formulation would need a second page listed here. The two
// differences it quotes belong together. At a fixed pH on the total scale, Hfree = Htot / (1 +
// TS/KSO4). If TS/KSO4 is .24 with one formulation, a KSO4 20% lower makes it .30, and pH on the
// free scale moves by log10(1.30/1.24) = .021, inside the quoted .015 to .03. The lower KSO4 gives
// the higher free-scale pH, which is why Dickson's comes out lower.
constexpr HelpPage kKso4Pages[] = {kKso4_1};

// ------------------------------------------------------------------- Batch

constexpr std::string_view kBatch1[] = {
    "    Batch-input mode is designed to be used with large data sets such as ",
    "    those kept in spreadsheet files: the data are read from an input file",
    "    (a text file saved from the spreadsheet) and the results are written",
    "    to an output file.  The user is prompted for:",
    "      - the input file name (.INP is assumed if no extension is given),",
    "      - the output file name (default: the input root with .OUT),",
    "      - the number of header lines before the data start,",
    "      - the number of ID fields (station, bottle, ...) for each sample,",
    "      - a numeric value that denotes missing data (see page 3), and",
    "      - whether samples with missing data are to be flagged.",
    "    Names are shown in upper case, but files are opened under the names as",
    "    typed; an added extension is in lower case when the typed name has a",
    "    lower-case letter (data opens data.inp, shown as DATA.INP), and the",
    "    input file is found even when its letter case on disk differs.  Typed",
    "    in upper case, CON or SCRN send the output to the screen, PRN or LPT1",
    "    to LPT3 to the printers /dev/lp0 to /dev/lp2, COM1 or COM2 to",
    "    /dev/ttyS0 or /dev/ttyS1.",
    "    Each sample of the input file holds, in this order:",
    "      the ID fields,",
    "      salinity, total phosphate and total silicate (umol/kg-SW),",
    "      temperature (deg C) and pressure (dbar) for the input conditions,",
    "      temperature (deg C) and pressure (dbar) for the output conditions,",
    "      the first known and the other known parameter of the CO2 system.",
};

// Whether a line is one sample depends on the field count from kBatch1: the ID fields, then 3 + 2
// + 2 + 2 values. With one ID field that makes 10, so a first line with 10 fields puts the file in
// line-by-line reading, and a later line with 8 has its last two missing. If the first line has
// only 5, line ends merely separate fields and two such lines make one sample. The -999 for "no
// solution" is separate from the missing-value designator, which the user chooses. The file names
// must match those in the examples folder.
constexpr std::string_view kBatch2[] = {
    "    It is VERY IMPORTANT that the input data are in the correct format and ",
    "    order.  The two known parameters always follow the order TA, TC, pH,",
    "    fCO2 (or pCO2): TA comes first if it is used, TC comes before anything",
    "    but TA, and fCO2 or pCO2 comes last.  TA and TC are in umol/kg-SW, fCO2",
    "    and pCO2 in uatm, and pH is on the chosen scale.  Six example data",
    "    files, one for each input pair, come with the program (in its examples",
    "    folder; one header line, one ID field, pH on the total scale):",
    "        pair1_ta_tc.inp    TA, TC           pair4_tc_ph.inp    TC, pH",
    "        pair2_ta_ph.inp    TA, pH           pair5_tc_fco2.inp  TC, fCO2",
    "        pair3_ta_fco2.inp  TA, fCO2         pair6_ph_fco2.inp  pH, fCO2",
    "    Put one sample on each line.  When the first sample fills its line, each",
    "    line is one sample: a short line has the rest missing, fields after the",
    "    sample are dropped (both flagged), and blank lines are skipped; otherwise",
    "    line ends separate fields like commas, so samples may share or span lines.",
    "    Fields are separated by commas, tabs or blanks; lines may end in CR LF",
    "    or LF.  A comma or a tab ends any field (so a spreadsheet's comma- or",
    "    tab-separated export reads as it is), a blank only a number: when blanks",
    "    separate the fields, an ID with blanks must be in double quotes (\"Stn 5",
    "    surface\"), as must an ID with a comma or a line break.  Keep double",
    "    quotes out of the IDs themselves (a doubled one is not read back as one).",
    "    Some samples have no solution, and -999 is printed in all their results:",
    "    TC and fCO2 (or pCO2) when CO2 alone would exceed TC, and TA and pH when",
    "    TA is below the alkalinity of borate, water, phosphate and silicate.",
};

// What a missing value does depends on its column. With the default MVD of -9, a salinity of -9 is
// calculated with 35, still printed as -9, and flagged; a TC of -9 stops the calculation and puts
// -9 in every output field. The output conditions fall back on the input ones, so the input
// defaults have to be settled first: with both temperatures missing, each becomes 20 deg C.
// kBatch1 points to this text as "page 3". All 23 lines are taken, so another default needs room
// made for it.
constexpr std::string_view kBatch3[] = {
    "    Since a data set may contain values which are missing or unknown, the user ",
    "    chooses a missing-value designator (MVD): a number that never otherwise",
    "    occurs in the inputs.  The default is -9.  Put the MVD wherever a value",
    "    is missing; an empty field (two separators in a row, or an empty cell)",
    "    counts as missing too, and so does a field that is not wholly a number",
    "    (NaN, N/A, n.d., -, <LOD, a word, or 2300a: never 0, never 2300).  With",
    "    an MVD of 0, every input of 0 counts as missing.",
    "    If the MVD is given for one of the two CO2 system parameters, nothing is",
    "    calculated for that sample and the MVD is printed in every output field,",
    "    as it is for a negative TA, TC, fCO2, pCO2, TP or TSi, or a pressure",
    "    below 0, which no sample can have.",
    "",
    "    If the MVD is given for any other input, a default value is used in the",
    "    calculation, the sample is flagged, and the MVD is printed in that",
    "    column of the output line.  The defaults are:",
    "        salinity                           35",
    "        total phosphate                    0 umol/kg-SW",
    "        total silicate                     0 umol/kg-SW",
    "        input temperature                  20 deg C",
    "        input pressure                     0 dbar",
    "        output temperature and pressure    those of the input conditions",
    "    When flagging is chosen, the last field of each output line is the MVD",
    "    for a sample with missing data (or fields dropped), 0 otherwise.",
};

// The column labels follow the order of the description above them. In the example there are 10
// input fields (one ID, seven conditions, TA and TC), 2 results at the input conditions, 2 at the
// output conditions, 4 omegas, 4 carbonate species and the flag, 23 columns in all; each further
// ID field adds one, and leaving out the flag removes one. The quoting rule is for writing: an ID
// such as Stn 5, north goes out in double quotes. The rule for reading, in kBatch2, differs for
// doubled quotes, so change the two texts with care.
constexpr std::string_view kBatch4[] = {
    "    The output file will contain header lines with the following: ",
    "      - the name of the input file and the date,",
    "      - the choice of constants, of KSO4 and of the pH scale,",
    "      - any further lines the user types when asked (written as typed),",
    "      - a line of column labels.",
    "    Then follows one comma-separated line per sample, ending in CR LF: the",
    "    input fields as read, the other two parameters at the input conditions,",
    "    pH and fCO2 (or pCO2) at the output conditions, the omegas of calcite",
    "    and aragonite at the input and the output conditions, HCO3 and CO3 at",
    "    the input and the output conditions, and, when chosen, the flag field",
    "    (the MVD if data were missing, 0 otherwise).  With one ID field, TA and",
    "    TC given, fCO2 and the flag, the column labels read:",
    "      ID1, Sal, TP, TSi, Tinp, Pinp, Tout, Pout, TA, TC, pHinp, fCO2inp,",
    "      pHout, fCO2out, OmegaCainp, OmegaArinp, OmegaCaout, OmegaArout,",
    "      HCO3inp,CO3inp, HCO3out, CO3out, MVFlag",
    "    All pH values are on the chosen scale; TA, TC, HCO3 and CO3 are in",
    "    umol/kg-SW, fCO2 and pCO2 in uatm.",
    "",
    "    To load the file into a spreadsheet, import it as comma-separated text",
    "    (delimited, comma as the separator, double quote as the text",
    "    delimiter).  An ID that contains a comma or a double quote is written",
    "    in double quotes (a quote inside doubled), so it stays one column.",
};

// The position of each page matters here: kBatch1 refers to the missing-value rules as "page 3",
// so kBatch3 must remain the third entry, or that pointer must change with it. The order also
// follows the work itself, with the prompts and the field order first, then the file format, the
// handling of missing data and the output file. The first three pages fill all 23 lines and the
// last has 22, so any sizeable addition calls for a new page, best placed after kBatch3.
constexpr HelpPage kBatchPages[] = {kBatch1, kBatch2, kBatch3, kBatch4};

// ----------------------------------------------------------------- GEOSECS

constexpr std::string_view kGeosecs1[] = {
    "    The GEOSECS option was designed to replicate the calculations performed ",
    "    for the carbonate chemistry of the GEOSECS Pacific Expedition",
    "    (Takahashi et al, 1982).  In that scheme:",
    "      - pH is on the NBS scale (the option sets it; it can be changed later),",
    "      - K1 and K2 are those of Mehrbach et al (1973), in the GEOSECS fit,",
    "      - KB is that of Lyman (1956),",
    "      - OH, silicate and phosphate are left out of the alkalinity, so total",
    "        phosphate and silicate are set to 0,",
    "      - fCO2 and pCO2 are not distinguished (here they are equal),",
    "      - total boron (Culkin, 1965) is about 1% lower than with choices 1 to",
    "        5 (Uppstrom, 1974).",
    "    The constants use ln(S), so a salinity of 0 cannot be used.",
    "",
    "    The GEOSECS reports derive further quantities from these results; of",
    "    them only the saturation states (omega) of calcite and aragonite are",
    "    given here, with the GEOSECS solubility products and pressure effects.",
    "",
    "    Reference:",
    "      Takahashi, T., Williams, R. T., et al., 1982. Carbonate chemistry.",
    "         In: GEOSECS Pacific Expedition, Vol. 3, Hydrographic Data",
    "         1973-1974, pp. 77-83.",
};

// The corrected misprints are listed here because kGeneral2 promises that the pages on the options
// say which errors were corrected; dropping the paragraph would leave that promise unkept. The
// ratio 1.45 and Berner's 1.48 are stated again in kCalcium1 and must agree with it. The ratio
// acts inversely on omega: where calcite has 4.35, an aragonite Ksp 1.45 times as large gives
// 3.00, and one 1.48 times as large would give 2.94. The first reference relies on the page before
// for its full title.
constexpr std::string_view kGeosecs2[] = {
    "    A fit for fH was also given (for salinities 20 to 40) and is used to ",
    "    convert between the NBS scale and the other pH scales, for this option",
    "    and for choices 1 to 5.",
    "",
    "    Two typographic errors of the report have been corrected: the pressure",
    "    dependence of K2 uses 16.4, not 26.4, and the term of ln KW printed as",
    "    C / ln T is C x ln T.",
    "",
    "    The solubility product of aragonite is taken as 1.45 times that of",
    "    calcite, as in the GEOSECS calculations; Berner (1976) gives 1.48.",
    "",
    "    The report also discusses how large the effects of OH, phosphate and",
    "    silicate, which its calculations leave out, would be; in its table of",
    "    these effects 17.8 should read 7.8.  When these effects are wanted, the",
    "    Peng et al option is recommended: it keeps the K1, K2 and KB of GEOSECS",
    "    and includes OH, phosphate and silicate.",
    "",
    "    References:",
    "      Takahashi, T., Williams, R. T., et al., 1982 (see the page before).",
    "      Berner, 1976. American Journal of Science.",
};

// kGeosecs2 must directly follow kGeosecs1, because its opening "was also given" and its "see the
// page before" both lean on the first page. kPeng1 describes much of its scheme with "as in
// GEOSECS" (K1, K2, KB, total boron, the bar on a salinity of 0), so a change to those points in
// kGeosecs1 has to be carried over to the Peng page as well.
constexpr HelpPage kGeosecsPages[] = {kGeosecs1, kGeosecs2};

// -------------------------------------------------------------------- Peng

constexpr std::string_view kPeng1[] = {
    "    This choice replicates the calculation scheme of Peng et al, Tellus 39B: ",
    "    439-458 (1987).  In that scheme:",
    "      - pH is on the NBS scale (the option sets it; it can be changed later),",
    "      - phosphate, silicate and OH are included in the alkalinity,",
    "      - fCO2 and pCO2 are not distinguished (here they are equal),",
    "      - K1 and K2 are those of Mehrbach et al (1973), as in GEOSECS,",
    "      - KB is that of Lyman (1956), as in GEOSECS.",
    "    Peng et al did not include calcite and aragonite solubility or pressure",
    "    effects; these are added here with the GEOSECS values (Takahashi et al,",
    "    1982), for the solubility products and for K1, K2 and KB.",
    "",
    "    As in GEOSECS, total boron is about 1% lower than with choices 1 to 5,",
    "    and a salinity of 0 cannot be used.",
    "    Their fH is a rounded form of the GEOSECS fit; the rounding changes fH",
    "    by about 1% (.003 in pH).",
    "    Their alkalinity is greater than that of choices 1 to 5 by TP:",
    "",
    "        TA(Peng)  =  TA + [PO4---] + [HPO4--] + [H2PO4-] + [H3PO4]",
    "",
    "    TA is entered and reported in their definition (see Alkalinity).",
    "",
    "    Reference: Peng et al, 1987. Tellus 39B, 439-458.",
};

// The alkalinity offset on this page is the one that most easily misleads users. With TP = 2
// umol/kg-SW, a sample whose TA is 2300 under choices 1 to 5 has to be entered as 2302 here.
// Entering 2300 leaves TA 2 too low, and at the .5% per umol/kg-SW given in kAlkalinity1 that
// shifts fCO2 by about 1%, upward since less alkalinity means more CO2. The same relation is
// written out in kAlkalinity1, so the two must stay alike, as must the pointer "see Alkalinity"
// and that topic's label.
constexpr HelpPage kPengPages[] = {kPeng1};

// -------------------------------------------------------------- Freshwater

constexpr std::string_view kFreshwater1[] = {
    "    For the freshwater option only [HCO3], [CO3], [OH], and [H] are included ",
    "    in the alkalinity:",
    "",
    "        TA  =  [HCO3] + 2[CO3] + [OH] - [H]",
    "",
    "    The salinity, total phosphate and total silicate are set to 0, so there",
    "    is no boron, sulfate, fluoride, phosphate or silicate.",
    "",
    "    The fit for fH used with the other options is not 1 at a salinity of 0,",
    "    and the seawater pH scales lose their meaning in fresh water, so the pH",
    "    is given without reference to a scale; the choices of pH scale and of",
    "    KSO4 are not offered with this option.",
    "",
    "    K1, K2 and KW are from Millero (1979), who refitted measurements in pure",
    "    water (for KW those of Harned and Owen, 1958).  Their pressure effects",
    "    are from Millero (1983).",
    "",
    "    References:",
    "      Millero, F. J., 1979. Geochimica et Cosmochimica Acta 43, 1651-1661.",
    "      Millero, F. J., 1983. Influence of pressure on chemical processes in",
    "         the sea. In: Riley, J. P., Chester, R. (Eds.), Chemical",
    "         Oceanography. Academic Press, New York, pp. 1-88.",
};

// The short alkalinity here is the long definition in kAlkalinity1 with the terms for borate,
// phosphate, silicate, HSO4- and HF gone, which is what setting salinity, phosphate and silicate
// to 0 brings about. The same zeros explain why one pH is enough: with TS = TF = 0 the equations
// of kPhScales1 give Hfree = Htot = Hsws, and KSO4 has nothing left to act on. The formula is
// repeated in kAlkalinity1 and has to be kept the same in both places.
constexpr HelpPage kFreshwaterPages[] = {kFreshwater1};

// ---------------------------------------------------------------- Pressure

constexpr std::string_view kPressure1[] = {
    "    The equilibrium constants depend on pressure as well as temperature and ",
    "    salinity.  Few measurements exist, and most pressure effects are",
    "    estimated from the molal volume and compressibility changes of the",
    "    reactions:",
    "",
    "             K(P)       -dV x P  +  0.5 x dK x P x P",
    "        ln  ------  =  ------------------------------",
    "             K(0)                   R x T",
    "",
    "    with dV and dK functions of temperature, P in bar and R = 83.1451",
    "    cm3 bar/(mol K).  The corrections are taken as independent of salinity.",
    "    Depth in meters and pressure in decibars are used interchangeably; they",
    "    differ by about 3% at 10000 dbar.",
    "    Sources: Millero (1995, 1979), Millero (1983) for freshwater, and",
    "    Takahashi et al (1982) for GEOSECS and Peng.",
    "      Millero, F. J., 1995. Geochimica et Cosmochimica Acta 59, 661-677.",
    "      Millero, F. J., 1979. Geochimica et Cosmochimica Acta 43, 1651-1661.",
    "      Millero, F. J., 1983. Influence of pressure on chemical processes in",
    "         the sea. In: Riley, J. P., Chester, R. (Eds.), Chemical",
    "         Oceanography. Academic Press, New York, pp. 1-88.",
    "      Takahashi, T., Williams, R. T., et al., 1982. Carbonate chemistry.",
    "         In: GEOSECS Pacific Expedition, Vol. 3, Hydrographic Data",
    "         1973-1974, pp. 77-83.",
};

// The units need care: samples give pressure in dbar, while P in this equation is in bar, a tenth
// of the number. As an illustration, 1000 dbar is P = 100; with dV = -25 cm3/mol, dK = 0 and T =
// 298.15 K, ln(K(P)/K(0)) = 2500 / (83.1451 x 298.15) = .101, so K rises by about 11%. Using 1000
// for P would make the exponent ten times too large. At P = 0 both terms vanish and K is
// unchanged. The page is full at 23 lines.
constexpr HelpPage kPressurePages[] = {kPressure1};

// ----------------------------------------------------------------- Calcium

constexpr std::string_view kCalcium1[] = {
    "    The solubility product (Ksp) is calculated for both calcite and aragonite ",
    "    as a function of temperature, salinity and pressure.  The saturation",
    "    state is",
    "                    [CO3--] [Ca++]",
    "        Omega  =  ------------------",
    "                          Ksp",
    "",
    "    Omega below 1 means the water is undersaturated with respect to the",
    "    mineral, above 1 that it is oversaturated.  [Ca++] is taken as",
    "    proportional to salinity, and [CO3--] is calculated from TC, pH, K1",
    "    and K2.",
    "    Ksp of calcite and of aragonite is from Mucci (1983), its pressure",
    "    effect from Millero (1979).  For GEOSECS and Peng the GEOSECS values",
    "    (Takahashi et al, 1982) are used: the Ksp of calcite of Ingle (1975), an",
    "    aragonite Ksp 1.45 times as large (Berner, 1976, gives 1.48), and the",
    "    GEOSECS pressure effects.",
    "      Mucci, A., 1983. American Journal of Science 283, 780-799.",
    "      Ingle, S. E., 1975. Marine Chemistry 3, 301-319.",
    "      Millero, F. J., 1979. Geochimica et Cosmochimica Acta 43, 1651-1661.",
    "      Takahashi, T., Williams, R. T., et al., 1982. Carbonate chemistry.",
    "         In: GEOSECS Pacific Expedition, Vol. 3, Hydrographic Data",
    "         1973-1974, pp. 77-83.",
    "      Berner, 1976. American Journal of Science.",
};

constexpr HelpPage kCalciumPages[] = {kCalcium1};

// -------------------------------------------------------------- Alkalinity

constexpr std::string_view kAlkalinity1[] = {
    "    The definition of alkalinity (TA) used in this program for constant choices ",
    "    1 to 5 is that of Dickson (1981):",
    "",
    "      TA = [HCO3] + 2[CO3] + [B(OH)4] + [OH] + [HPO4] + 2[PO4] + [SiO(OH)3]",
    "           + [HS] + 2[S] + [NH3] - [H] - [HSO4] - [HF] - [H3PO4]",
    "",
    "    with [H] the free hydrogen ion; the HS, S and NH3 terms are left out.",
    "    For Peng the definition of Peng et al (1987) is used, greater by TP:",
    "",
    "      TA(Peng) = TA + TP,   TP = [PO4---] + [HPO4--] + [H2PO4-] + [H3PO4]",
    "",
    "    The difference matters for fCO2, which changes by about .5% per",
    "    umol/kg-SW of TA.  For GEOSECS",
    "",
    "      TA = [HCO3] + 2[CO3] + [H2BO3]          ([H2BO3] is the borate ion)",
    "",
    "    and for freshwater",
    "",
    "      TA = [HCO3] + 2[CO3] + [OH] - [H]",
    "",
    "    TA is entered and reported in umol/kg-SW.",
    "      Dickson, A. G., 1981. Deep-Sea Research Part A 28, 609-623.",
    "      Peng et al, 1987. Tellus 39B, 439-458.",
};

// The shift by TP follows from how each phosphate species is counted. In the definition for
// choices 1 to 5, H3PO4, H2PO4-, HPO4-- and PO4--- count -1, 0, 1 and 2; adding the sum of all
// four, which is TP, makes them 0, 1, 2 and 3. The difference is therefore exactly TP at any pH,
// and converting between the definitions needs no speciation. kPeng1 and kFreshwater1 repeat the
// formulas for their options, so an edit here must be made there too. The page has no spare line.
constexpr HelpPage kAlkalinityPages[] = {kAlkalinity1};

// ----------------------------------------------------------------- Revelle

constexpr std::string_view kRevelle1[] = {
    "    The Revelle, or homogeneous buffer, factor is the % change in fCO2 ",
    "    (or pCO2) for a 1% change in TC at constant alkalinity:",
    "",
    "         Revelle factor = (dfCO2/dTC) / (fCO2/TC) at constant TA. ",
    "",
    "    It depends on temperature, salinity, TA and TC (and on the constants",
    "    chosen).  It is calculated at the input and at the output conditions,",
    "    from the fCO2 found at constant TA with TC raised and lowered by",
    "    1 umol/kg-SW.",
    "",
    "    Normal seawater values lie between 8 and 20: low in warm surface",
    "    water, higher in cold water and where TC is high relative to TA.",
};

constexpr HelpPage kRevellePages[] = {kRevelle1};

// --------------------------------------------------------------- Constants

constexpr std::string_view kConstants1[] = {
    "    Constants are converted to the appropriate pH scale and concentration ",
    "    unit (mol/kg-SW) before use; a constant fitted in mol/kg-H2O is",
    "    multiplied by (1 - .001005 x S).  For all choices:",
    "",
    "    K0, the solubility of CO2, and the conversion between fCO2 and pCO2:",
    "        Weiss, R. F., 1974. Marine Chemistry 2, 203-215.",
    "    The vapor pressure of water above seawater (for xCO2 in dry air):",
    "        Weiss, R. F., Price, B. A., 1980. Marine Chemistry 8, 347-359.",
    "    The total sulfate and fluoride concentrations, from salinity:",
    "        Morris, A. W., Riley, J. P., 1966. Deep-Sea Research 13, 699.",
    "        Riley, J. P., 1965. Deep-Sea Research 12, 219-220.",
    "    KSO4, the dissociation constant of HSO4-, as chosen:",
    "        Khoo, K. H., Ramette, R. W., Culberson, C. H., Bates, R. G., 1977.",
    "           Analytical Chemistry 49, 29-34.",
    "     or Dickson, A. G., 1990a. Journal of Chemical Thermodynamics 22,",
    "           113-127.",
    "    KF, the dissociation constant of HF:",
    "        Dickson, A. G., Riley, J. P., 1979. Marine Chemistry 7, 89-99.",
    "",
    "    KSO4 and KF are on the free scale; they give the factors between the",
    "    free, total and seawater scales (see pH scales).  K0 needs no pressure",
    "    correction; fCO2, pCO2 and xCO2 are converted at 1 atm.",
};

// The letter in 1990b tells this KB paper from the 1990a paper on KSO4 in kConstants1; dropping
// either letter would make the two citations ambiguous. For Peng, KP1 and KSi are given as plain
// numbers, equal to a pK of 1.70 for .02 and 9.40 for 4E-10. The last sentence about the constants
// an option lacks has to match the alkalinity terms in kAlkalinity1: a constant is missing where
// its term is. All 23 lines are used, so a new source needs space freed elsewhere.
constexpr std::string_view kConstants2[] = {
    "    The value of KB (for boric acid), in constant choices 1 to 5, is from ",
    "    Dickson (1990b), total scale; for GEOSECS and Peng it is the value of",
    "    Lyman (1956) as fitted by Li et al (1969), NBS scale.  Total boron is",
    "    from Uppstrom (1974) for choices 1 to 5, from Culkin (1965) for GEOSECS",
    "    and Peng.  KW, KP1, KP2, KP3 and KSi for choices 1 to 5 are from",
    "    Millero (1995).  For Peng, KP1 = .02, KP2 and KP3 are from Kester and",
    "    Pytkowicz (1967), KSi = 4E-10 from Sillen and Martell (1964), and KW is",
    "    from Millero (1979), as is KW for freshwater (a refit of Harned and",
    "    Owen, 1958).  GEOSECS has no KW, KP or KSi, freshwater no KB, KP or KSi.",
    "      Dickson, A. G., 1990b. Deep-Sea Research Part A 37, 755-766.",
    "      Lyman, J., 1956. Buffer mechanism of sea water. Ph.D. thesis,",
    "         University of California, Los Angeles, 196 pp.",
    "      Li et al, 1969.",
    "      Uppstrom, L. R., 1974. Deep-Sea Research 21, 161-162.",
    "      Culkin, 1965. In: Riley, J. P., Skirrow, G. (Eds.), Chemical",
    "         Oceanography. Academic Press, London.",
    "      Millero, F. J., 1995. Geochimica et Cosmochimica Acta 59, 661-677.",
    "      Kester, D. R., Pytkowicz, R. M., 1967. Limnology and Oceanography 12,",
    "         243.",
    "      Sillen, L. G., Martell, A. E., 1964. Stability Constants of Metal-Ion",
    "         Complexes. Special Publication 17. The Chemical Society, London.",
    "      Harned, H. S., Owen, B. B., 1958. The Physical Chemistry of",
    "         Electrolytic Solutions, 3rd edn. Reinhold, New York.",
};

// The precision table has seven rows for eight options because GEOSECS and Peng share one fit of
// K1 and K2. To set the percentages beside a pK, take the logarithm: 2% in K is log10(1.02) =
// .009, and the 6% of the combined refit is .025. The figures line up under K1 and K2 by spaces
// alone, so a row must be padded to the same columns and hold no tabs. The closing line needs
// kConstants4 to be the next page.
constexpr std::string_view kConstants3[] = {
    "    Several determinations of K1 and K2 of carbonic acid have been made: ",
    "      Hansson (1973)                     total scale",
    "      Mehrbach et al (1973)              NBS scale",
    "      Goyet and Poisson (1989)           seawater scale",
    "      Roy et al (1993)                   total scale",
    "    Dickson and Millero (1987) refitted the data of Hansson and of Mehrbach",
    "    et al, separately and together, on the seawater scale (choices 3 to 5).",
    "    GEOSECS and Peng use the fit of Mehrbach et al's data on the NBS scale",
    "    given by GEOSECS; the freshwater constants are from Millero (1979).",
    "    Each set is converted to the chosen pH scale before use.",
    "",
    "    Approximate precisions (2 sigma) of the fits:",
    "                                                 K1        K2",
    "      Roy et al                                  2%        1.5%",
    "      Goyet and Poisson                          2.5%      4.5%",
    "      Hansson refit by Dickson and Millero       3%        4%",
    "      Mehrbach refit by Dickson and Millero      2.5%      4.5%",
    "      combined refit by Dickson and Millero      4%        6%",
    "      Mehrbach et al fit (GEOSECS, Peng)         1.2%      2%",
    "      freshwater (Millero, 1979)                 .5%       .7%",
    "",
    "    The full references are on the next page.",
};

// This list completes the short names used on the page before, so a fit added there needs its
// reference here; two lines are still free. The two papers on K1 and K2 in pure water, from 1943
// and 1941, are cited on no other page, although kFreshwater1 rests on such measurements. Names
// are spelled in plain ASCII throughout the pages: a string_view counts bytes, and an accented
// letter in UTF-8 would take two bytes for one screen column, upsetting a width worked out from
// its size.
constexpr std::string_view kConstants4[] = {
    "    References are: ",
    "",
    "    Hansson, I., 1973. Deep-Sea Research and Oceanographic Abstracts 20,",
    "       461-478.",
    "    Mehrbach, C., Culberson, C. H., Hawley, J. E., Pytkowicz, R. M., 1973.",
    "       Limnology and Oceanography 18, 897-907.",
    "    Dickson, A. G., Millero, F. J., 1987. Deep-Sea Research Part A 34,",
    "       1733-1743.",
    "    Goyet and Poisson, 1989. Deep-Sea Research 36, 1635-1654.",
    "    Roy, R. N., Roy, L. N., Vogel, K. M., Porter-Moore, C., Pearson, T.,",
    "       Good, C. E., Millero, F. J., Campbell, D. M., 1993. Marine Chemistry",
    "       44, 249-267.",
    "    Millero, F. J., 1979. Geochimica et Cosmochimica Acta 43, 1651-1661.",
    "    Harned, H. S., Davis, R., 1943. Journal of the American Chemical Society",
    "       65, 2030-2037 (K1 in pure water).",
    "    Harned, H. S., Scholes, S. R., 1941. Journal of the American Chemical",
    "       Society 63, 1706-1709 (K2 in pure water).",
    "",
    "    For the methods of measurement: Dickson, A. G., Goyet, C. (Eds.), 1994.",
    "       Handbook of methods for the analysis of the various parameters of",
    "       the carbon dioxide system in sea water; version 2.",
};

// The sequence holds the references together. kConstants3 ends by sending the reader to "the next
// page", so nothing may come between it and kConstants4, and 1990a in kConstants1 is best met
// before 1990b in kConstants2. The first two pages cover the constants other than K1 and K2, the
// third compares the fits of those two, and the fourth gives their sources. A page on a further
// constant would go before kConstants3.
constexpr HelpPage kConstantsPages[] = {kConstants1, kConstants2, kConstants3, kConstants4};

// ------------------------------------------------------------ the topics

constexpr HelpTopicEntry kTopics[] = {
    {"General", "         1) General information ", kGeneralPages},
    {"pHScales", "         2) pH scales ", kPhScalesPages},
    {"fCO2pCO2", "         3) fCO2, pCO2 ", kFco2Pco2Pages},
    {"KSO4", "         4) KSO4 ", kKso4Pages},
    {"Batch", "         5) Batch-input mode ", kBatchPages},
    {"GEOSECS", "         6) GEOSECS option ", kGeosecsPages},
    {"Peng", "         7) Peng option ", kPengPages},
    {"Freshwater", "         8) Freshwater option ", kFreshwaterPages},
    {"Pressure", "         9) Pressure effects ", kPressurePages},
    {"Calcium", "         10) Calcium carbonate solubility (omega values) ", kCalciumPages},
    {"Alkalinity", "         11) Alkalinity ", kAlkalinityPages},
    {"Revelle", "         12) Revelle factor ", kRevellePages},
    {"Constants", "         13) Constants used ", kConstantsPages},
};

}  // namespace

// The pages and kTopics sit in an unnamed namespace, so other source files reach them through this
// function. It returns a view of the table, not a copy; the table has static storage and is a
// constant expression, so the view stays valid for the whole run and can be taken even while other
// globals are being initialized. The menu numbers are typed into the labels: the entry at index 4
// reads "5)". Inserting or moving a topic therefore means renumbering the labels after it, while
// the span takes its length from the array.
std::span<const HelpTopicEntry> HelpTopics() { return kTopics; }

}  // namespace ventiq
