// The 74-question bank of the fingerprint, the benchmarks and the soak test: a physics
// midterm with the structure of the 74-question test vectors.
#pragma once

#include <string>
#include <vector>

namespace mcexam::fingerprint {

inline constexpr int kQuestions = 74;

// A bank like a department's physics midterm: a three-card header, questions of one to
// three cards with formulas, options on the answer card or one per card, comment cards,
// continuation questions 11 14 17 31 32 41 42 50 51 60 and two types of alternative groups
// (starting at 10, 13, 16 and at 30, 40), the structure of the 74-question test vectors.
inline std::string Physics74Bank() {
  const std::vector<std::string> stems = {
      "A CAR STARTS FROM REST AND ACCELERATES UNIFORMLY TO 20 M/S IN 5.0 S.  WHAT",
      "A STONE IS THROWN STRAIGHT UP WITH AN INITIAL SPEED V//0 = 14.7 M/S.  HOW",
      "THE KINETIC ENERGY OF A BODY IS K = M V**2/2 .  BY WHAT FACTOR DOES K CHANGE",
      "A BLOCK OF MASS 2.0 KG RESTS ON A FRICTIONLESS HORIZONTAL TABLE.  A FORCE",
      "A SIMPLE PENDULUM OF LENGTH L HAS THE PERIOD T = 2 PI (L/G)**(1/2) .  IF L",
  };
  const std::vector<std::string> seconds = {
      "   IS THE MAGNITUDE OF ITS ACCELERATION IN METRES PER SECOND SQUARED?",
      "   HIGH ABOVE THE POINT OF RELEASE DOES IT RISE BEFORE IT FALLS BACK?",
      "   WHEN THE SPEED OF THE BODY IS TRIPLED AND ITS MASS STAYS THE SAME?",
  };
  std::string bank;
  auto card = [&bank](const std::string& c) { bank += c + "\n"; };
  card("                 PHYSICS 101            MIDTERM EXAMINATION");
  card("   MARK THE ONE BEST ANSWER TO EACH QUESTION ON THE ANSWER SHEET.  GRID YOUR");
  card("   NAME, STUDENT NUMBER AND THE FIVE-DIGIT EXAM CODE PRINTED ON THIS PAGE.");
  for (int q = 1; q <= kQuestions; ++q) {
    std::string marker = "QQ ";
    if (q == 10 || q == 13 || q == 16) marker = "RQ1";
    if (q == 30 || q == 40) marker = "RQ2";
    for (int c : {11, 14, 17, 31, 32, 41, 42, 50, 51, 60})
      if (q == c) marker = "CQ ";
    if (q % 9 == 0) card("%% QUESTION " + std::to_string(q) + " WAS REVISED FOR THIS TERM.");
    card(marker + " " + stems[static_cast<std::size_t>(q % 5)]);
    for (int extra = 0; extra < q % 3; ++extra)
      card(seconds[static_cast<std::size_t>((q + extra) % 3)]);
    std::string answer = std::to_string(1 + q % 5);
    switch (q % 4) {
      case 0:
        card("AA " + answer + " (1) 2.0 M/S**2  (2) 4.0 M/S**2  (3) 5.0 M/S**2  (4) 10 M/S**2");
        card("(5) 50 M/S**2");
        break;
      case 1:
        card("AA S " + answer);
        card("(1) IT POINTS TOWARD THE CENTRE OF THE CIRCLE AND HAS THE MAGNITUDE M V**2/R .");
        card("(2) IT POINTS ALONG THE VELOCITY, BECAUSE THE OBJECT KEEPS MOVING.");
        card("(3) IT IS ZERO, BECAUSE THE SPEED DOES NOT CHANGE.");
        card("(4) IT POINTS AWAY FROM THE CENTRE, AS THE CENTRIFUGAL FORCE DOES.");
        card("(5) IT IS TANGENT TO THE CIRCLE AND OPPOSITE TO THE VELOCITY.");
        break;
      case 2:
        card("AA " + answer +
             " (1) THE PERIOD DOUBLES.  (2) THE PERIOD INCREASES BY A FACTOR OF THE");
        card("SQUARE ROOT OF TWO.  (3) THE PERIOD STAYS THE SAME.  (4) THE PERIOD IS HALVED.");
        card("(5) THE PERIOD DECREASES BY A FACTOR OF THE SQUARE ROOT OF TWO.");
        break;
      default:
        card("AA " + answer + " (1) 1.5 M  (2) 7.5 M  (3) 11 M  (4) 15 M  (5) 22 M");
        break;
    }
  }
  return bank;
}

}  // namespace mcexam::fingerprint
