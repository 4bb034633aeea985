// The item pages: a tapped link cell shows itself selected and opens the shop page its href names;
// coming back through the history shows it unselected again.
function reset() {
    $("td.selected").removeClass("selected");
}

$(function () {
    $(document).on("click", "td[href]", function () {
        var target = $(this).attr("href");
        if (target) {
            $(this).addClass("selected");
            window.location.href = target;
        }
    });
    $(window).on("pageshow", reset);
});
