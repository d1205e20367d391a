NAME: John Smith
AGE: 42
BIRTH DATA: 01/02/03
VOICE PHONE: 1-555-010-0123
ADDRESS:  12 Elm Road
         Lakeside

BBS NAME: The Quiet Node
BBS PHONE:  -   -   -
